#pragma once

// The infrastructure a battle test needs, bound in the project container as the application's
// start-up binds it, with the type registry built and the config repositories registered.
#include <functional>
#include <memory>

#include "engine/di/DiContainer.h"
#include "engine/scene/Transform.h"
#include "framework/metacore/ResourcesStaticDataLoader.h"
#include "framework/metacore/StaticDataLocator.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/pooling/DefaultInstantiationProvider.h"
#include "framework/pooling/GameObjectsPool.h"
#include "game/app/ConfigsInitializer.h"
#include "game/app/ReflectionService.h"
#include "game/views/GameObjectProvider.h"
#include "game/views/PoolingLayoutFactory.h"
#include "game/views/ViewLogicFactory.h"

namespace Support {

using LayoutFactoryWrapper =
    std::function<std::shared_ptr<Orvelt::MVVM::ILayoutFactory>(std::shared_ptr<Orvelt::MVVM::ILayoutFactory>)>;

// Binds the two template providers, the gameplay pool (parking under `stash`) with its layout
// and view-logic factories, and the static-data services, then builds the type registry and
// registers the config repositories. `wrap`, when set, decorates the gameplay layout factory.
// Answers the gameplay pool.
inline std::shared_ptr<Orvelt::Pooling::GameObjectsPool> BindBattleInfrastructure(Engine::Transform& stash,
                                                                                const LayoutFactoryWrapper& wrap = {}) {
    using namespace Orvelt::MetaCore;
    using namespace Pellmar::Services;
    Engine::DiContainer& container = Engine::DiContainer::Project();
    container.BindSingle<IReflectionService, ReflectionService>();
    container.BindSingle<IStaticDataLocator, StaticDataLocator>();
    container.BindSingle<IStaticDataLoader, ResourcesStaticDataLoader>();
    container.BindSingle<IConfigInitializer, ConfigsInitializer, IReflectionService, IStaticDataLocator,
                         IStaticDataLoader>();
    container.BindInstance<Pellmar::Pooling::GameObjectProvider>("ui-pool",
                                                                 std::make_shared<Pellmar::Pooling::GameObjectProvider>());
    auto provider = std::make_shared<Pellmar::Pooling::GameObjectProvider>();
    container.BindInstance<Pellmar::Pooling::GameObjectProvider>("gameplay-pool", provider);
    auto pool = std::make_shared<Orvelt::Pooling::GameObjectsPool>(
        provider, std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(), stash);
    std::shared_ptr<Orvelt::MVVM::ILayoutFactory> layouts = std::make_shared<Pellmar::MVVM::PoolingLayoutFactory>(pool);
    if (wrap) layouts = wrap(layouts);
    container.BindInstance<Orvelt::MVVM::ILayoutFactory>(layouts);
    container.BindInstance<Orvelt::MVVM::IViewLogicFactory>(std::make_shared<Pellmar::MVVM::ViewLogicFactory>(layouts));
    container.Resolve<IReflectionService>()->Initialize();
    container.Resolve<IConfigInitializer>()->Initialize();
    return pool;
}

}  // namespace Support
