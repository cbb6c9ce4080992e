#pragma once

// The infrastructure a battle test needs, bound through the game's own start-up binding, with
// the type registry built and the config repositories registered.
#include <functional>
#include <memory>

#include "engine/di/DiContainer.h"
#include "engine/scene/Transform.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/pooling/DefaultInstantiationProvider.h"
#include "framework/pooling/GameObjectsPool.h"
#include "game/app/ApplicationEntry.h"
#include "game/app/IConfigInitializer.h"
#include "game/services/IReflectionService.h"
#include "game/views/PoolingLayoutFactory.h"
#include "tests/support/ScreenServiceDouble.h"

namespace Support {

using LayoutFactoryWrapper =
    std::function<std::shared_ptr<Orvelt::MVVM::ILayoutFactory>(std::shared_ptr<Orvelt::MVVM::ILayoutFactory>)>;

// Binds what the start-up binds, in its order and under its ids, with a ScreenServiceDouble
// placing screens under `screens` for the UI service and the gameplay pool parking idle
// instances under `stash`; `wrap`, when set, decorates the gameplay layout factory. Then builds
// the type registry and registers the config repositories. Answers the gameplay pool.
inline std::shared_ptr<Orvelt::Pooling::GameObjectsPool> BindBattleInfrastructure(
    Engine::Transform& stash, Engine::Transform& screens, const LayoutFactoryWrapper& wrap = {}) {
    using Provider = Pellmar::InfrastructureMakers::TemplateProvider;
    std::shared_ptr<Orvelt::Pooling::GameObjectsPool> pool;
    Pellmar::InfrastructureMakers makers;
    makers.UIService = [&screens](Provider) { return std::make_shared<ScreenServiceDouble>(screens); };
    makers.GameplayLayoutFactory = [&](Provider provider) {
        pool = std::make_shared<Orvelt::Pooling::GameObjectsPool>(
            std::move(provider), std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(), stash);
        std::shared_ptr<Orvelt::MVVM::ILayoutFactory> layouts =
            std::make_shared<Pellmar::MVVM::PoolingLayoutFactory>(pool);
        return wrap ? wrap(layouts) : layouts;
    };
    Engine::DiContainer& container = Engine::DiContainer::Project();
    Pellmar::BindInfrastructure(container, makers);
    container.Resolve<Pellmar::Services::IReflectionService>()->Initialize();
    container.Resolve<Pellmar::Services::IConfigInitializer>()->Initialize();
    return pool;
}

}  // namespace Support
