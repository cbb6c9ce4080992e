/*
 * Holds the registered repositories in two forms, a map for lookup by type and a list that keeps
 * their order.
 */
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/metacore/IStaticDataLocator.h"

namespace Orvelt::MetaCore {

class StaticDataLocator : public IStaticDataLocator {
public:
    // Returns a copy, so a later registration doesn't change the list a caller holds.
    std::vector<std::shared_ptr<IStaticDataRepository>> Repositories() const override { return _order; }
    Engine::Task<> LoadRegisteredRepositories(IStaticDataLoader& loader, std::string key) override;

protected:
    void RegisterRepository(std::shared_ptr<IStaticDataRepository> repository) override;
    std::shared_ptr<IStaticDataRepository> Find(std::type_index type) const override;

private:
    // Keyed by the repository's own type, not by the type of data it contains.
    std::unordered_map<std::type_index, std::shared_ptr<IStaticDataRepository>> _staticData;
    // In registration order, which the unordered map can't give.
    std::vector<std::shared_ptr<IStaticDataRepository>> _order;
};

}  // namespace Orvelt::MetaCore
