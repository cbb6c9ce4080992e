#pragma once

// The game's view stack as the start-up builds it, over a fresh headless engine reading the
// shipped resources: layout storage → template provider → pool (parking idle instances under
// `stash`) → layout factory → view-logic factory. A test adds its templates, calls Build(), then
// takes layouts and makes view logics as the game does. Fixtures derive from it; the runtime is its first member, so it is
// made before and goes after everything the stack holds.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "framework/pooling/DefaultInstantiationProvider.h"
#include "framework/pooling/GameObjectsPool.h"
#include "game/views/GameObjectProvider.h"
#include "game/views/LayoutStorage.h"
#include "game/views/PoolingLayoutFactory.h"
#include "game/views/ViewLogicFactory.h"
#include "tests/support/GameRuntime.h"

namespace Support {

class ViewKit {
public:
    // Adds `prototype` (kept by the caller) under `key`, before Build().
    void AddPrototype(const std::string& key, Engine::GameObject& prototype) {
        storage._prefabs.push_back({key, Engine::ObjectRef<Engine::GameObject>(prototype)});
    }
    // Adds a template parsed from `json` under `key`, kept as long as the kit, before Build().
    void AddTemplate(const std::string& key, const std::string& json) {
        parsed.push_back(Engine::ParseTemplate(json, key + ".json", &runtime.Service<Engine::Resources>()));
        AddPrototype(key, parsed.back()->Root());
    }
    // Adds the shipped template at `path` under `key`, before Build().
    void AddShippedTemplate(const std::string& key, const std::string& path) {
        AddPrototype(key, runtime.Service<Engine::Resources>().LoadTemplate(path));
    }
    // Hands the storage's templates to the provider.
    void Build() {
        storage.Initialize();
        provider->SetPrototypes(storage.Prefabs);
    }

    // Instances of `key` out of the pool, and waiting in it.
    int HandedOut(const std::string& key) const { return CountOf(pool->PoolInfo().TrackedObjectsStatistic, &key); }
    int Idle(const std::string& key) const { return CountOf(pool->PoolInfo().AvailableObjectsStatistic, &key); }
    // Instances of every key out of the pool.
    int Tracked() const { return CountOf(pool->PoolInfo().TrackedObjectsStatistic, nullptr); }

    GameRuntime runtime;
    std::vector<std::unique_ptr<Engine::Template>> parsed;
    Engine::GameObject& stash = Engine::CurrentScene().CreateObject("stash");
    Pellmar::MVVM::LayoutStorage storage;
    std::shared_ptr<Pellmar::Pooling::GameObjectProvider> provider =
        std::make_shared<Pellmar::Pooling::GameObjectProvider>();
    std::shared_ptr<Orvelt::Pooling::GameObjectsPool> pool = std::make_shared<Orvelt::Pooling::GameObjectsPool>(
        provider, std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(), stash.GetTransform());
    std::shared_ptr<Pellmar::MVVM::PoolingLayoutFactory> layouts =
        std::make_shared<Pellmar::MVVM::PoolingLayoutFactory>(pool);
    std::shared_ptr<Pellmar::MVVM::ViewLogicFactory> logics =
        std::make_shared<Pellmar::MVVM::ViewLogicFactory>(layouts);

private:
    template <class Pairs>
    static int CountOf(const Pairs& pairs, const std::string* key) {
        int count = 0;
        for (const auto& pair : pairs) {
            if (key == nullptr || pair.Key == *key) count += pair.Capacity;
        }
        return count;
    }
};

}  // namespace Support
