#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/RecyclingAllocator.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "game/battle/field/GameField.h"
#include "game/battle/field/Slot.h"
#include "game/battle/scenes/BattleStageFields.h"
#include "game/metagame/IStatsProvider.h"

namespace Orvelt::MVVM {
class ILayoutFactory;
class IViewLogicFactory;
}  // namespace Orvelt::MVVM

namespace Pellmar::Configs {
struct BossFight;
struct UnitConfig;
struct Wave;
}  // namespace Pellmar::Configs

namespace Pellmar::Video {
class ConfigBundle;
}

namespace Pellmar::GamePlay {

class IAbilityRunner;
class UnitViewLogic;

// What both battle scenes play, each through its own stage: the field built from the scene
// fields, and laps of a battle through every wave of the bundle's level, then a boss fight, each
// followed by clearing the field. The stage creates every unit, moves the scene between waves,
// watches each enemy until it dies and takes the dead off the field; its Rules hold what one
// battle does differently.
//
// Owned by its battle, which outlives it; the fields are read anew at each use. Flows it
// starts end with it: once stopped (or destroyed) its laps and watches end at their next wait,
// and a stopped lap ends its Run quietly.
class BattleStage {
public:
    using Unit = GameFieldUnit;

    // What a battle adds to the stage. Called on the stage's flows while the battle lives.
    class Rules {
    public:
        // The numbers of a new hero, asked for at the start of every fight.
        virtual std::shared_ptr<IStatsProvider> HeroStats() = 0;
        // The effect that follows the hero; null when there is none.
        virtual Engine::ParticleEffect* LevelUpEffect() = 0;
        // Whether the hero and the boss may attack in the boss fight.
        virtual bool AttacksInBossFight() const = 0;
        // Walks a wave enemy, allowed to attack, to its slot's world position.
        virtual Engine::Task<> Approach(IUnitViewModel& enemy, Engine::Vector3 position) = 0;
        // A wave enemy's death is seen, while its body is still where it fell and on the field.
        virtual void OnWaveEnemyDied(const std::shared_ptr<Unit>& unit, const std::string& rewardId) = 0;
        // Where a dead wave enemy's body lies once it is off the field; null: on its slot.
        virtual Engine::Transform* CorpseParent() = 0;
        // The boss is dead and off the field.
        virtual void OnBossDied(const std::string& rewardId) = 0;

    protected:
        ~Rules() = default;
    };

    enum class Laps { Once, Endless };

    // `owner` names the battle in messages ("battle": "The battle's Camera is not set.").
    BattleStage(std::string owner, const BattleStageFields& fields, Rules& rules);
    ~BattleStage();
    BattleStage(const BattleStage&) = delete;
    BattleStage& operator=(const BattleStage&) = delete;

    // Resolves the view factories and the ability runner, builds the field from the scene
    // fields and initialises the background. Throws Engine::Exception naming a field not set.
    void SetUp();
    // Plays one lap or laps for ever. Ends without a failure once the stage is stopped.
    Engine::Task<> Run(Laps laps);
    // Cancels the laps and watches; they stop at their next wait. Stopping again does nothing.
    void Stop();
    // De-initialises the hero and the enemies on the field, so no unit fights on once its battle
    // is gone; a failure is logged.
    void TakeUnitsOff();

    // The field; null before SetUp.
    const std::shared_ptr<GameField>& Field() const { return _gameField; }
    // Null before SetUp.
    const std::shared_ptr<IAbilityRunner>& AbilityRunner() const { return _abilityRunner; }
    // The bundle's configs; throws Engine::Exception when the bundle or its configs are missing.
    const Video::ConfigBundle& Configs() const;

    // The object `reference` holds; throws Engine::Exception naming the battle's `field` when it
    // is not set or gone.
    template <class T>
    T& Require(const Engine::ObjectRef<T>& reference, const char* field) const {
        if (!reference.Exists()) ThrowNotSet(field);
        return reference.Get();
    }

private:
    using UnitSlot = std::pair<std::shared_ptr<Unit>, Engine::ObjectRef<Slot>>;
    // A wave's units; made for every wave, so in recycled memory.
    using UnitSlots = std::vector<UnitSlot, Engine::RecyclingAllocator<UnitSlot>>;

    Engine::Task<> RunBattle();
    Engine::Task<> RunWave(const Configs::Wave& wave);
    Engine::Task<> RunBossFight();
    Engine::Task<> MoveScene();
    Engine::Task<> MoveHero(std::shared_ptr<IUnitViewModel> hero, Engine::Vector3 forward, Engine::Vector3 back);
    Engine::Task<std::shared_ptr<Unit>> CreateUnit(std::shared_ptr<IStatsProvider> statsProvider, std::string layoutKey,
                                                   bool isPlayer);
    Engine::Task<std::shared_ptr<Unit>> CreatePlayer(Engine::ObjectRef<Slot> slot);
    Engine::Task<std::shared_ptr<Unit>> CreateEnemy(const Configs::UnitConfig& config, Engine::ObjectRef<Slot> slot);
    Engine::Task<UnitSlots> CreateWave(const Configs::Wave& wave);
    Engine::Task<UnitSlot> CreateBoss(const Configs::BossFight& bossFight);
    Engine::Task<> WatchEnemy(std::shared_ptr<Unit> unit, std::string rewardId, bool isBoss,
                              Engine::CancellationToken stop);
    Engine::Task<> WaitForEmptyField(Engine::CancellationToken stop) const;
    void Clear();

    const Configs::UnitConfig& EnemyConfig(const std::string& enemyId) const;
    Slot& EnemySlot(const std::string& slotId) const;
    Slot& HeroSlot() const;
    UnitViewLogic& ViewOf(const Unit& unit) const;
    [[noreturn]] void ThrowNotSet(const char* field) const;

    std::string _owner;
    const BattleStageFields& _fields;
    Rules& _rules;
    // Shared with the ability runner while a fight runs.
    std::shared_ptr<GameField> _gameField;
    std::shared_ptr<Orvelt::MVVM::IViewLogicFactory> _viewLogicFactory;
    std::shared_ptr<Orvelt::MVVM::ILayoutFactory> _layoutFactory;
    std::shared_ptr<IAbilityRunner> _abilityRunner;
    Engine::CancellationSource _stop;
};

}  // namespace Pellmar::GamePlay
