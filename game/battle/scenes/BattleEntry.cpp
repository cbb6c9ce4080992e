/*
 * Prepares a battle scene in two phases. The config phase fills the template pools from the
 * bundle's storages and then waits for the configs to load; the initialise phase hands the ability
 * templates to the runner and then waits on the battle itself. A missing bundle or storage throws
 * inside the phase's task.
 */
#include "game/battle/scenes/BattleEntry.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/di/DiContainer.h"
#include "game/app/IConfigInitializer.h"
#include "game/battle/abilities/AbilityRunner.h"
#include "game/views/GameObjectProvider.h"

namespace Pellmar::GamePlay {

namespace {

const GamePlay::BattleBundle& Require(const std::shared_ptr<GamePlay::BattleBundle>& bundle) {
    if (!bundle) throw Engine::Exception("The battle scene has no battle bundle.");
    return *bundle;
}

MVVM::LayoutStorage& RequireStorage(const std::shared_ptr<MVVM::LayoutStorage>& storage, const char* name) {
    if (!storage) throw Engine::Exception(std::string("The battle bundle has no ") + name + ".");
    return *storage;
}

}  // namespace

Engine::Task<> BattleEntry::OnResolveConfigs() {
    Engine::DiContainer& container = Engine::DiContainer::Project();
    RequireStorage(Require(BattleBundle()).UILayoutStorage, "UILayoutStorage").Initialize();
    RequireStorage(Require(BattleBundle()).GameplayLayoutsStorage, "GameplayLayoutsStorage").Initialize();
    // The UI pool comes with the UI service; a game without one has nothing to give it.
    if (container.HasBinding<Pooling::GameObjectProvider>("ui-pool")) {
        container.Resolve<Pooling::GameObjectProvider>("ui-pool")->SetPrototypes(
            Require(BattleBundle()).UILayoutStorage->Prefabs);
    }
    // Unlike the UI pool, this provider is required, so it is resolved without asking whether it
    // is bound.
    container.Resolve<Pooling::GameObjectProvider>("gameplay-pool")
        ->SetPrototypes(Require(BattleBundle()).GameplayLayoutsStorage->Prefabs);
    co_await container.Resolve<Services::IConfigInitializer>()->ReloadConfigs(Require(BattleBundle()).ConfigsKey);
}

Engine::Task<> BattleEntry::OnInitialize() {
    Engine::DiContainer& container = Engine::DiContainer::Project();
    // Only the game's own runner takes the scene's templates; another runner is handed nothing.
    if (container.HasBinding<IAbilityRunner>()) {
        if (auto runner = std::dynamic_pointer_cast<AbilityRunner>(container.Resolve<IAbilityRunner>())) {
            // Missing ability templates only cost a warning and the battle still starts, whereas a
            // missing bundle throws in Require.
            if (const auto& resources = Require(BattleBundle()).AbilitiesResources) {
                runner->SetAbilityResources(resources);
            } else {
                Engine::Log::Warning("The battle bundle has no AbilitiesResources: abilities will fail when fired.");
            }
        }
    }
    // Comes last because this wait lasts as long as the battle: a step placed after it would not
    // run until the battle is over.
    co_await OnInitializeBattle();
}

}  // namespace Pellmar::GamePlay
