/*
 * Brings the game up in two stages around the config load: services that need no config data are
 * bound and initialized first, then the player model, which draws on the loaded configs. The
 * stages meet in the project-wide container, so a later step resolves by contract what an earlier
 * one bound. Two template providers each start a chain of provider, pool and layout factory, one
 * for the UI and one for gameplay. RegisterApplication has to come before all of this, since it
 * makes the entry's component type and entry point known to the engine.
 */
#include "game/app/ApplicationEntry.h"

#include <memory>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/di/DiContainer.h"
#include "engine/files/Files.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/ui/Registration.h"
#include "framework/metacore/JsonPersistentDataProvider.h"
#include "framework/metacore/ResourcesStaticDataLoader.h"
#include "framework/metacore/StaticDataLocator.h"
#include "framework/pooling/DefaultInstantiationProvider.h"
#include "framework/pooling/GameObjectsPool.h"
#include "framework/ui/UIRegistration.h"
#include "framework/ui/UIService.h"
#include "game/app/ConfigsInitializer.h"
#include "game/app/ReflectionService.h"
#include "game/app/SceneEntry.h"
#include "game/battle/BattleRegistration.h"
#include "game/battle/abilities/AbilitiesResources.h"
#include "game/battle/abilities/AbilityRunner.h"
#include "game/metagame/PlayerFactory.h"
#include "game/metagame/PlayerRepository.h"
#include "game/metagame/RepositoryInitializer.h"
#include "game/metagame/RewardService.h"
#include "game/views/GameObjectProvider.h"
#include "game/views/PoolingLayoutFactory.h"
#include "game/views/ViewLogicFactory.h"
#include "game/views/ViewRegistration.h"

namespace Pellmar {

using namespace Orvelt::MetaCore;
using namespace Pellmar::MetaGame;
using namespace Pellmar::Services;

// The strings are the names under which the template file stores the two references, so a name
// changed here must change there too.
void ApplicationEntry::DescribeFields(Engine::FieldTable<ApplicationEntry> fields) {
    fields.Add("CanvasHolder", &ApplicationEntry::CanvasHolder)
        .Add("GameplayPoolStash", &ApplicationEntry::GameplayPoolStash);
}

void ApplicationEntry::Main() { InstantiateRoot(); }

void ApplicationEntry::InstantiateRoot() {
    Engine::Scene& scene = Engine::CurrentScene();
    const Engine::GameObject& prototype =
        Engine::Runtime::Current().Service<Engine::Resources>().LoadTemplate(std::string(TemplatePath));
    Engine::GameObject& root = scene.Instantiate(prototype);
    // A scene load destroys the objects of the old scene; this keeps the root, and with it the UI
    // stage and the data folder lock held by its component.
    scene.DontDestroyOnLoad(root);
}

// Without its start-up the game cannot be played, so its failure ends the run.
void ApplicationEntry::Start() { Engine::ForgetEssential(RunStartUp()); }

// A coroutine, because the config load and the scene's own initialization are awaited. Each step
// relies on what the steps before it left, so the order can't be changed freely.
Engine::Task<> ApplicationEntry::RunStartUp() {
    ClaimDataFolder();
    BindInfrastructure();
    InitializeInfrastructure();

    // Checked before the config load, so a scene without an active SceneEntry fails here and not
    // halfway through the model.
    SceneEntry* found = Engine::CurrentScene().FindFirstObjectOfType<SceneEntry>();
    if (found == nullptr) {
        throw Engine::Exception(
            "Object reference not set to an instance of an object: no active SceneEntry in the loaded scenes.");
    }
    // Held weakly: the scene may go while its phases run.
    const Engine::ObjectRef<SceneEntry> sceneEntry(*found);
    // The repositories are registered but still empty at this point. The load must finish before
    // InitializeModel, whose restore of the player reads them through the locator.
    co_await sceneEntry->ResolveConfigs();

    BindModel();
    InitializeModel();

    // Last, so that the scene finds the player restored and the reward service and ability runner
    // ready in the container.
    co_await sceneEntry->Initialize();
}

// The lock goes into a member and not a local, because it must outlast this function: it is held
// for as long as the component lives.
void ApplicationEntry::ClaimDataFolder() {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    const std::string folder = runtime.Service<Engine::Files>().PersistentDataPath();
    _dataFolderLock = Engine::DataFolderLock::TryAcquire(folder);
    if (!_dataFolderLock) {
        // Two games on one save would overwrite each other's progress; the failure ends the run.
        throw Engine::Exception("Another instance of the game is using the data folder " + folder + "; this one ends.");
    }
    // Only now, with the folder ours: another instance's temporary file may be in use.
    const int removed = Engine::RemoveStaleTemporaryFiles(folder);
    if (removed > 0) {
        Engine::Log::Info("Removed " + std::to_string(removed) + " temporary file(s) left by interrupted saves.");
    }
}

// The makers capture this and live only for the call below, which runs both before it returns.
// They let the free function do the binding without knowing the canvas holder or the stash.
void ApplicationEntry::BindInfrastructure() {
    InfrastructureMakers makers;
    makers.UIService = [this](InfrastructureMakers::TemplateProvider provider) {
        return CreateUIService(std::move(provider));
    };
    makers.GameplayLayoutFactory = [this](InfrastructureMakers::TemplateProvider provider) {
        return CreateGameplayLayoutFactory(std::move(provider));
    };
    Pellmar::BindInfrastructure(Engine::DiContainer::Project(), makers);
}

// Runs inside BindInfrastructure, so a missing holder ends the start-up before the configs or the
// save are read.
std::shared_ptr<Orvelt::UISystem::IUIService> ApplicationEntry::CreateUIService(
    std::shared_ptr<Orvelt::Pooling::IPrototypeProvider<Engine::GameObject>> layoutProvider) {
    Orvelt::UISystem::UICanvasHolder* holder = CanvasHolder.TryGet();
    if (holder == nullptr) throw Engine::Exception("ApplicationEntry has no CanvasHolder.");
    auto pool = std::make_shared<Orvelt::Pooling::GameObjectsPool>(
        std::move(layoutProvider), std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(),
        holder->Stash().GetTransform());
    // One pooling factory both hands out the layouts and warms the pool.
    auto layoutFactory = std::make_shared<MVVM::PoolingLayoutFactory>(std::move(pool));
    return std::make_shared<Orvelt::UISystem::UIService>(layoutFactory, layoutFactory, *holder);
}

// The gameplay counterpart of CreateUIService, with a pool and stash of its own, so idle gameplay
// objects never mix with idle UI layouts. The pool is handed on to the returned factory and not
// kept here.
std::shared_ptr<Orvelt::MVVM::ILayoutFactory> ApplicationEntry::CreateGameplayLayoutFactory(
    std::shared_ptr<Orvelt::Pooling::IPrototypeProvider<Engine::GameObject>> layoutProvider) {
    if (!GameplayPoolStash.Exists()) throw Engine::Exception("ApplicationEntry has no GameplayPoolStash.");
    auto pool = std::make_shared<Orvelt::Pooling::GameObjectsPool>(
        std::move(layoutProvider), std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(),
        GameplayPoolStash.Get());
    return std::make_shared<MVVM::PoolingLayoutFactory>(std::move(pool));
}

void BindInfrastructure(Engine::DiContainer& container, const InfrastructureMakers& makers) {
    container.BindSingle<IReflectionService, ReflectionService>();
    container.BindSingle<IStaticDataLocator, StaticDataLocator>();
    container.BindSingle<IStaticDataLoader, ResourcesStaticDataLoader>();
    // The contracts after the class are the constructor's parameters, in the constructor's order;
    // a change to one needs the same change to the other.
    container.BindSingle<IConfigInitializer, ConfigsInitializer, IReflectionService, IStaticDataLocator,
                         IStaticDataLoader>();
    // The container and the maker get the same provider object, so templates added to the one
    // resolved by id are those the pool over it draws on. Both providers have one type, and the id
    // alone tells them apart.
    auto uiProvider = std::make_shared<Pooling::GameObjectProvider>();
    container.BindInstance<Pooling::GameObjectProvider>(std::string(ApplicationEntry::UiPoolId), uiProvider);
    container.BindInstance<Orvelt::UISystem::IUIService>(makers.UIService(uiProvider));
    auto gameplayProvider = std::make_shared<Pooling::GameObjectProvider>();
    container.BindInstance<Pooling::GameObjectProvider>(std::string(ApplicationEntry::GameplayPoolId),
                                                        gameplayProvider);
    // Held in a local because it is used twice: the view-logic factory and the container's binding
    // share one layout factory, and so one gameplay pool.
    std::shared_ptr<Orvelt::MVVM::ILayoutFactory> layoutFactory = makers.GameplayLayoutFactory(gameplayProvider);
    auto viewLogicFactory = std::make_shared<MVVM::ViewLogicFactory>(layoutFactory);
    container.BindInstance<Orvelt::MVVM::ILayoutFactory>(layoutFactory);
    container.BindInstance<Orvelt::MVVM::IViewLogicFactory>(viewLogicFactory);
    container.BindSingle<IPersistentDataProvider, JsonPersistentDataProvider>();
}

// The reflection service goes first: the config initializer asks it for the repository classes,
// and it throws on a query made before its registry is built.
void ApplicationEntry::InitializeInfrastructure() {
    Engine::DiContainer& container = Engine::DiContainer::Project();
    container.Resolve<IReflectionService>()->Initialize();
    container.Resolve<IConfigInitializer>()->Initialize();
}

// These bindings lean on contracts that BindInfrastructure made, such as the static-data locator
// for the player factory and the data provider for the player repository.
void ApplicationEntry::BindModel() {
    Engine::DiContainer& container = Engine::DiContainer::Project();
    container.BindSingle<IPlayerFactory, PlayerFactory, IStaticDataLocator>();
    container.BindSingle<IPlayerRepository, PlayerRepository, IPlayerFactory, IPersistentDataProvider>();
    container.BindSingle<IRepositoryInitializer, RepositoryInitializer, IPersistentDataProvider, IPlayerRepository>();
    container.BindSingle<IRewardService, RewardService, IStaticDataLocator>();
    container.BindSingle<GamePlay::IAbilityRunner, GamePlay::AbilityRunner, IReflectionService>();
}

// The restore comes first because it puts the player into the repository, and
// RegisterRewardAppliers takes it from there.
void ApplicationEntry::InitializeModel() {
    Engine::DiContainer& container = Engine::DiContainer::Project();
    container.Resolve<IRepositoryInitializer>()->Initialize();
    container.Resolve<GamePlay::IAbilityRunner>()->Initialize();
    RegisterRewardAppliers();
}

void ApplicationEntry::RegisterRewardAppliers() {
    Engine::DiContainer& container = Engine::DiContainer::Project();
    // The reward service is given the player object itself, not the repository, so a player put in
    // its place later would have to be registered again.
    const std::shared_ptr<Player> player = container.Resolve<IPlayerRepository>()->Entity();
    container.Resolve<IRewardService>()->Register(player);
}

void RegisterApplication() {
    // The entry's template holds the UI stage, made of engine UI parts and the stage's own;
    // widget layouts in the screen templates name their tween animation providers.
    Engine::UI::RegisterComponents();
    Orvelt::UISystem::RegisterComponentTypes();
    Engine::RegisterComponent<ApplicationEntry>();
    // Layout storages and group layouts are named by the game's asset and template files.
    MVVM::RegisterViewTypes();
    Engine::RegisterAsset<GamePlay::AbilitiesResources>();
    // Unit templates name the unit layouts, and either battle's scene can be the one started.
    GamePlay::RegisterBattleTypes();
    // This only records the function; nothing is instantiated until the engine calls it.
    Engine::RegisterEntryPoint(&ApplicationEntry::Main);
}

}  // namespace Pellmar
