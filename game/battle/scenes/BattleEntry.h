#pragma once

#include <memory>

#include "engine/tasks/Task.h"
#include "game/app/SceneEntry.h"
#include "game/battle/scenes/BattleBundle.h"

namespace Pellmar::GamePlay {

// The scene entry of a battle scene. Config phase: both layout storages are initialised (UI
// first), each template provider is given its storage's very table ("ui-pool", then
// "gameplay-pool"), then every config table is loaded under the bundle's ConfigsKey.
// Initialise phase: the bundle's ability templates go to the ability runner (when it is the
// game's AbilityRunner), then the battle itself (OnInitializeBattle). Failures end the phase's
// task.
class BattleEntry : public SceneEntry {
protected:
    BattleEntry() = default;

    Engine::Task<> OnResolveConfigs() final;
    Engine::Task<> OnInitialize() final;

    // The scene's editor-set bundle; read anew at each use.
    virtual const std::shared_ptr<GamePlay::BattleBundle>& BattleBundle() const = 0;
    // The battle: its task ends only when the battle does.
    virtual Engine::Task<> OnInitializeBattle() = 0;
};

}  // namespace Pellmar::GamePlay
