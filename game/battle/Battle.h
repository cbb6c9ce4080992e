#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "game/battle/BattleEntry.h"
#include "game/battle/GameField.h"
#include "game/battle/IStatsProvider.h"
#include "game/battle/PartyLayout.h"
#include "game/battle/ScrollingBackground.h"
#include "game/battle/Slot.h"

namespace Orvelt::MVVM {
class ILayoutFactory;
class IViewLogicFactory;
}  // namespace Orvelt::MVVM

namespace Pellmar::MetaGame {
class Player;
class IPlayerRepository;
class IRewardService;
}  // namespace Pellmar::MetaGame

namespace Pellmar::UI {
class BattleScreenViewModel;
}

namespace Pellmar::Configs {
struct BossFight;
struct UnitConfig;
struct Wave;
}  // namespace Pellmar::Configs

namespace Pellmar::GamePlay {

class IAbilityRunner;

// The battle scene's entry and game: an endless loop of a battle through every wave of the
// bundle's level, then a boss fight, then the same level again. It creates every unit on the
// field, watches each enemy until it dies, pays the kill reward, takes the dead off the field and
// clears the field between fights. The hero's numbers come from the player; the level, the
// hero's skin and the enemies' configs from the bundle's config bundle.
//
// Flows it starts end with it: once its object is destroyed the loop and the death watches stop
// at their next wait.
class Battle final : public BattleEntry {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.Battle";

    static void DescribeFields(Engine::FieldTable<Battle> fields);

    ~Battle() override;

    // The hero's party; its first slot holds the hero in every fight.
    Engine::ObjectRef<GamePlay::PartyLayout> PartyLayout;
    // Wave enemies and the boss (slot "0") are placed on its slots, found by slot Id.
    Engine::ObjectRef<GamePlay::PartyLayout> EnemiesPartyLayout;
    Engine::ObjectRef<ScrollingBackground> Background;
    // Limits which enemies the hero may target.
    Engine::ObjectRef<Engine::BoxCollider2D> BattleZone;
    Engine::ObjectRef<Engine::GameObject> StartGo;
    Engine::ObjectRef<Engine::GameObject> EndGo;
    // Follows the current hero; replayed on every stat upgrade.
    Engine::ObjectRef<Engine::ParticleEffect> LevelUpVFX;
    // World units per second during a scene move.
    float BackgroundScrollingSpeed = 2.0f;
    // Seconds of a scene move.
    float ScrollingDuration = 1.0f;
    // Seconds a dead wave enemy lies on the field before its view goes back to the pool (0 or
    // below: none).
    float DeadEnemiesDestroyingDelay = 1.0f;
    // Seconds the wave enemies take to walk to their slots.
    float EnemiesApproachingDuration = 1.0f;
    // Seconds the boss takes to walk to its slot.
    float BossApproachingDuration = 1.5f;
    // Its object is activated once the battle has started.
    Engine::ObjectRef<Engine::Camera> Camera;
    // Not read by the game.
    float DifficultyMultiplayer = 1.05f;
    std::shared_ptr<GamePlay::BattleBundle> Bundle;

    // Raised when a wave enemy's death is seen, before its reward is paid, while its body is
    // still where it fell. Not raised for the boss.
    Engine::Event<std::shared_ptr<GameField::Unit>> EnemyDied;

    // The scene's field; null before the battle has started.
    GameField* Field() const { return _gameField.get(); }

    // The wait, in milliseconds, for `seconds`: the single-precision product rounded half to even.
    static int DelayMilliseconds(float seconds);

protected:
    const std::shared_ptr<GamePlay::BattleBundle>& BattleBundle() const override { return Bundle; }
    Engine::Task<> OnInitializeBattle() override;
    void OnDestroy() override;

private:
    using UnitSlot = std::pair<std::shared_ptr<GameField::Unit>, Slot*>;

    Engine::Task<> RunBattle();
    Engine::Task<> RunWave(const Configs::Wave& wave);
    Engine::Task<> RunBossFight();
    Engine::Task<> MoveScene();
    Engine::Task<> MoveHero(std::shared_ptr<IUnitViewModel> hero, Engine::Vector3 forward, Engine::Vector3 back);
    Engine::Task<std::shared_ptr<GameField::Unit>> CreateUnit(std::shared_ptr<IStatsProvider> statsProvider,
                                                              std::string layoutKey, bool isPlayer);
    Engine::Task<std::shared_ptr<GameField::Unit>> CreatePlayer(std::shared_ptr<IStatsProvider> statsProvider,
                                                                std::string layoutKey, Slot* slot);
    Engine::Task<std::shared_ptr<GameField::Unit>> CreateEnemy(std::shared_ptr<IStatsProvider> statsProvider,
                                                               std::string layoutKey, Slot* slot);
    Engine::Task<std::vector<UnitSlot>> CreateWave(const Configs::Wave& wave);
    Engine::Task<UnitSlot> CreateBoss(const Configs::BossFight& bossFight);
    Engine::Task<> WatchEnemy(std::shared_ptr<GameField::Unit> unit, std::string rewardId, bool isBoss,
                              Engine::CancellationToken stop);
    void HandleWaveEnemyDeath(const std::shared_ptr<GameField::Unit>& unit, const std::string& rewardId);
    void InitializeUI(const std::shared_ptr<MetaGame::Player>& player);
    // Pays a kill; a reward that fails (an id naming nothing) is logged, as for every kill.
    void PayReward(const std::string& rewardId);
    void Clear();
    void OnStatUpgraded();

    const Video::ConfigBundle& Configs() const;
    const Configs::UnitConfig& EnemyConfig(const std::string& enemyId) const;
    Slot& EnemySlot(const std::string& slotId) const;
    Slot& HeroSlot() const;
    UnitViewLogic& ViewOf(const GameField::Unit& unit) const;

    std::shared_ptr<MetaGame::Player> _player;
    // Shared with the ability runner while a fight runs.
    std::shared_ptr<GameField> _gameField;
    std::shared_ptr<Orvelt::MVVM::IViewLogicFactory> _viewLogicFactory;
    std::shared_ptr<Orvelt::MVVM::ILayoutFactory> _layoutFactory;
    std::shared_ptr<MetaGame::IRewardService> _rewardService;
    std::shared_ptr<MetaGame::IPlayerRepository> _playerRepository;
    std::shared_ptr<IAbilityRunner> _abilityRunner;
    // Cancelled when the battle goes: its loop and watches stop at their next wait.
    Engine::CancellationSource _stop;
    // The opened screen's view model; the battle made it, so it keeps it. Last, so it leaves
    // EnemyDied while the event still exists.
    std::shared_ptr<UI::BattleScreenViewModel> _screenViewModel;
};

}  // namespace Pellmar::GamePlay
