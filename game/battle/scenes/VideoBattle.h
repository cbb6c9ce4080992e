#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/FieldTable.h"
#include "engine/tasks/Task.h"
#include "game/battle/field/GameField.h"
#include "game/battle/scenes/BattleEntry.h"
#include "game/battle/scenes/BattleStage.h"
#include "game/battle/scenes/BattleStageFields.h"
#include "game/metagame/AbilityType.h"

namespace Pellmar::Video {

// A battle scene played by itself, once, on its BattleStage: every wave of the bundle's level,
// then the boss fight, with the hero's values from the bundle's player config and no
// progression, rewards or screen. The person at the keyboard drives it by key releases: F1-F4
// fire the explosive shell, lightning strike, Molotov cocktail and kamikaze bots (no cooldown);
// K deals 1000 damage to the hero on the field; L replays the level-up effect. Nobody attacks in
// the boss fight, so the boss falls only to abilities. Its initialise phase ends after the boss
// fight.
class VideoBattle final : public GamePlay::BattleEntry,
                          public GamePlay::BattleStageFields,
                          private GamePlay::BattleStage::Rules {
public:
    static constexpr std::string_view SerializedName = "Pellmar.Video.VideoBattle";
    // Damage of K to the hero.
    static constexpr float KeyDamage = 1000.0f;

    static void DescribeFields(Engine::FieldTable<VideoBattle> fields);
    ~VideoBattle() override;

    // With the fields of BattleStageFields (LevelUpVFX may be left unset): world units per second
    // at which wave enemies walk to their slots; at 0 or below they are put on their slots at
    // once.
    float EnemyApproachingSpeed = 1.0f;

    // The battlefield, once the initialise phase has built it; null before.
    const std::shared_ptr<GamePlay::GameField>& GameField() const { return _stage.Field(); }

protected:
    const std::shared_ptr<GamePlay::BattleBundle>& BattleBundle() const override { return Bundle; }
    Engine::Task<> OnInitializeBattle() override;
    // The keyboard poll.
    void Update() override;
    void OnDestroy() override;

private:
    using Unit = GamePlay::GameFieldUnit;

    // The stage's rules: the bundle's player config for the hero, an optional level-up effect,
    // no attacks in the boss fight, an approach at a speed, no rewards, bodies left on their
    // slots.
    std::shared_ptr<GamePlay::IStatsProvider> HeroStats() override;
    Engine::ParticleEffect* LevelUpEffect() override { return LevelUpVFX.TryGet(); }
    bool AttacksInBossFight() const override { return false; }
    Engine::Task<> Approach(GamePlay::IUnitViewModel& enemy, Engine::Vector3 position) override;
    void OnWaveEnemyDied(const std::shared_ptr<Unit>&, const std::string&) override {}
    Engine::Transform* CorpseParent() override { return nullptr; }
    void OnBossDied(const std::string&) override {}

    void FireAbility(MetaGame::AbilityType type);

    GamePlay::BattleStage _stage{"video battle", *this, *this};
};

}  // namespace Pellmar::Video
