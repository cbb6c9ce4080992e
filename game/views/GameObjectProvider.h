#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/ObjectRef.h"
#include "framework/pooling/PoolContracts.h"

namespace Pellmar::Pooling {

// Templates by key, as a layout storage builds them. Shared: a provider keeps the very table
// its storage built, so an entry added to it later is seen at once. An empty handle means
// the storage entry had no template.
using PrototypeTable = std::unordered_map<std::string, Engine::ObjectRef<Engine::GameObject>>;

// The prototype provider of one pool: answers a key with the template stored under it, at once.
class GameObjectProvider : public Orvelt::Pooling::IPrototypeProvider<Engine::GameObject> {
public:
    GameObjectProvider() = default;

    // Keeps `prototypes` (shared, not copied); a later call replaces it.
    void SetPrototypes(std::shared_ptr<PrototypeTable> prototypes) { _prototypes = std::move(prototypes); }

    // The template of `key` (exact match), which may be empty. A key not in the table, or no table
    // yet, fails with Orvelt::Pooling::KeyNotResolvedException.
    Engine::Task<Engine::ObjectRef<Engine::GameObject>> Get(std::string key) override;
    // Nothing to give back: the templates belong to the storage.
    void Release(std::string key) override;

private:
    std::shared_ptr<PrototypeTable> _prototypes;
};

}  // namespace Pellmar::Pooling
