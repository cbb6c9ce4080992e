#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Task.h"
#include "game/battle/field/GameField.h"
#include "game/battle/scenes/BattleEntry.h"
#include "game/battle/scenes/BattleStage.h"
#include "game/battle/scenes/BattleStageFields.h"
#include "game/metagame/IStatsProvider.h"

namespace Pellmar::MetaGame {
class Player;
class IPlayerRepository;
class IRewardService;
}  // namespace Pellmar::MetaGame

namespace Pellmar::UI {
class BattleScreenViewModel;
}

namespace Pellmar::GamePlay {

// The battle scene's entry and game: an endless loop of a battle through every wave of the
// bundle's level, then a boss fight, then the same level again, played on its BattleStage. It
// pays the kill rewards, tells of wave enemies' deaths, leaves their bodies on the background
// and replays the level-up effect on the hero for every stat upgrade. The hero's numbers come
// from the player; the level, the hero's skin and the enemies' configs from the bundle's config
// bundle.
//
// Flows it starts end with it: once its object is destroyed the loop and the death watches stop
// at their next wait.
class Battle final : public BattleEntry, public BattleStageFields, private BattleStage::Rules {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.Battle";

    static void DescribeFields(Engine::FieldTable<Battle> fields);

    ~Battle() override;

    // With the fields of BattleStageFields (LevelUpVFX is replayed on every stat upgrade):
    // seconds the wave enemies take to walk to their slots.
    float EnemiesApproachingDuration = 1.0f;
    // Its object is activated once the battle has started.
    Engine::ObjectRef<Engine::Camera> Camera;
    // Not read by the game.
    float DifficultyMultiplayer = 1.05f;

    // Raised when a wave enemy's death is seen, before its reward is paid, while its body is
    // still where it fell. Not raised for the boss.
    Engine::EventView<std::shared_ptr<GameField::Unit>>& EnemyDied() { return _enemyDied; }

    // The scene's field; null before the battle has started.
    GameField* Field() const { return _stage.Field().get(); }

    // The wait, in milliseconds, for `seconds`: the single-precision product rounded half to even.
    static int DelayMilliseconds(float seconds);

protected:
    const std::shared_ptr<GamePlay::BattleBundle>& BattleBundle() const override { return Bundle; }
    Engine::Task<> OnInitializeBattle() override;
    void OnDestroy() override;

private:
    // The stage's rules: the player's hero, a required level-up effect, attacks in the boss
    // fight, a timed approach, every kill paid and wave bodies left on the background.
    std::shared_ptr<IStatsProvider> HeroStats() override;
    Engine::ParticleEffect* LevelUpEffect() override;
    bool AttacksInBossFight() const override { return true; }
    Engine::Task<> Approach(IUnitViewModel& enemy, Engine::Vector3 position) override;
    void OnWaveEnemyDied(const std::shared_ptr<GameField::Unit>& unit, const std::string& rewardId) override;
    Engine::Transform* CorpseParent() override;
    void OnBossDied(const std::string& rewardId) override { PayReward(rewardId); }

    void InitializeUI(const std::shared_ptr<MetaGame::Player>& player);
    // Pays a kill; a reward that fails (an id naming nothing) is logged, as for every kill.
    void PayReward(const std::string& rewardId);
    void OnStatUpgraded();

    // Tests stand in for a death without a fight through this.
    friend struct BattleTestSeam;

    Engine::Event<std::shared_ptr<GameField::Unit>> _enemyDied;
    std::shared_ptr<MetaGame::Player> _player;
    std::shared_ptr<MetaGame::IRewardService> _rewardService;
    std::shared_ptr<MetaGame::IPlayerRepository> _playerRepository;
    BattleStage _stage{"battle", *this, *this};
    // The opened screen's view model; the battle made it, so it keeps it. Last, so it leaves
    // EnemyDied while the event still exists.
    std::shared_ptr<UI::BattleScreenViewModel> _screenViewModel;
};

}  // namespace Pellmar::GamePlay
