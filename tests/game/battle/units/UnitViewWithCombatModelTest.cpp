/*
 * Lets the real UnitViewModel fight through real views and checks that the picture follows the
 * model from the first strike to the return of the pooled objects. The fixture registers
 * templates, pairs each model with a view in a GameFieldUnit, and the test steps frames until the
 * enemy is dead. Strikes, death and hit points come from the model; slider, animation, damage
 * numbers and bullets are then read from the view side.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "game/battle/GameFieldUnit.h"
#include "game/battle/units/UnitViewModel.h"
#include "support/BattleHarness.h"
#include "tests/game/battle/units/UnitViewFixture.h"

namespace BattleViewTesting {
namespace {

using Pellmar::GamePlay::GameFieldUnit;
using Pellmar::GamePlay::UnitViewModel;

// The real combat model driving the real view: what the model decides is what the view shows.
class UnitViewWithCombatModel : public UnitViewTest {
public:
    UnitViewWithCombatModel() {
        // The templates have to be registered before Build, and MakeUnit refers to them by these
        // keys.
        AddTemplate("ranged", UnitTemplateJson({}));
        AddTemplate("melee", UnitTemplateJson({.IsMelee = true}));
        AddTemplate("bullet", BulletTemplateJson);
        Build();
    }

    // The model comes first because the view is built on it; the returned unit holds both.
    std::shared_ptr<GameFieldUnit> MakeUnit(const std::string& key, std::shared_ptr<Support::ScriptedStats> stats,
                                            bool isPlayer, Engine::Vector3 at) {
        auto model = std::make_shared<UnitViewModel>(stats, gameField, isPlayer);
        auto view = MakeView(key, model, at);
        return std::make_shared<GameFieldUnit>(model, view);
    }

    Support::FakeGameField gameField;
};

TEST_F(UnitViewWithCombatModel, AHeroShootsAMeleeEnemyDeadAndItsPictureGoesBackClean) {
    auto heroStats = std::make_shared<Support::ScriptedStats>();
    heroStats->AttackValue = 60.0f;
    heroStats->AttackSpeedValue = 4.0f;
    auto enemyStats = std::make_shared<Support::ScriptedStats>();
    enemyStats->AttackValue = 1.0f;
    enemyStats->HeaderValue = "Brute";

    auto hero = MakeUnit("ranged", heroStats, true, {0, 0, 0});
    auto enemy = MakeUnit("melee", enemyStats, false, {3, 0, 0});
    gameField.PlayerUnit.SetValue(hero);
    gameField.EnemyUnits.Add(enemy);
    // Only the hero is allowed to attack, so the enemy's attack of 1 plays no part and the fight
    // is one-sided.
    hero->ViewModel->AllowAttack(true);
    auto heroReady = hero->Initialize();
    auto enemyReady = enemy->Initialize();
    ASSERT_TRUE(heroReady.IsCompleted() && enemyReady.IsCompleted());
    EXPECT_EQ(enemy->ViewLogic->UnitLayout().Header().Text(), "Brute");

    UnitLayout& enemyLayout = enemy->ViewLogic->UnitLayout();
    // The limit of 200 frames keeps a fight that stalls from hanging the test; the check after the
    // loop then reports it.
    for (int frame = 0; frame < 200 && enemy->ViewModel->IsAlive(); ++frame) Step();
    ASSERT_FALSE(enemy->ViewModel->IsAlive());
    EXPECT_FLOAT_EQ(enemyLayout.HealthSlider().Value(), 0.0f);
    EXPECT_FALSE(enemyLayout.SpriteRenderer().GetGameObject().ActiveSelf());
    EXPECT_EQ(enemyLayout.SpriteRenderer().GetGameObject().GetComponent<Engine::Animator>()->CurrentState(), "Die");
    ASSERT_NE(enemyLayout.DamageNumber(), nullptr);
    // The hits take 100 to 40 and then to 0, the second being cut off at zero, yet each still
    // shows its own number.
    EXPECT_EQ(enemyLayout.DamageNumber()->Numbers().size(), 2u);  // 60 + 60 against 100
    // A bullet may be in flight or already back in the pool at this moment, so the two counts are
    // added.
    EXPECT_GE(HandedOut("bullet") + Idle("bullet"), 1);

    // Off the field: view first, then model; nothing of the enemy stays on its model or picture.
    enemy->DeInitialize();
    EXPECT_EQ(enemy->ViewModel->DamageReceived().Count() + enemy->ViewModel->Die().Count() +
                  enemy->ViewModel->CenterRequested().Count() + enemy->ViewModel->MovingRequested().Count(),
              0u);
    EXPECT_EQ(Idle("melee"), 1);
    hero->DeInitialize();
    // Gives bullets still in flight time to land and return to the pool, even though both units
    // have left the field.
    Step(20);
    EXPECT_EQ(HandedOut("bullet"), 0);
}

}  // namespace
}  // namespace BattleViewTesting
