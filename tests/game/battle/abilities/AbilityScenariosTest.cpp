/*
 * Plays four ability scenarios on a small battlefield and checks their timing, positions, damage
 * and failures. A test puts units on the field, starts a scenario by its id and moves time on with
 * Step, so what happens inside the starting call shows before the first Step. Run hands back the
 * task, which lets a test watch for completion, while Fire goes through the runner, and a failure
 * is then looked up in the scheduler's unobserved list. Effects are found by name among the
 * background's children.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "game/battle/abilities/ExplosiveShell.h"
#include "game/battle/abilities/KamikazeBots.h"
#include "game/battle/abilities/LightningStrike.h"
#include "game/battle/abilities/MolotovCocktail.h"

using ScenarioTesting::ScenarioTest;

namespace {

// When something first happened, in frames after the scenario was started (0: inside the call).
struct Timeline {
    // Empty means it has not happened yet, which keeps that apart from frame 0, when an event
    // falls inside the starting call.
    std::optional<int> Damage;
    std::optional<int> Complete;
    std::map<std::string, int> Appeared;
    std::map<std::string, int> Gone;
};

// What a Timeline should hold after the last frame. The keys of Appeared are also the only effect
// names the loop looks for.
struct TimelineCase {
    const char* Id;
    int Damage;
    int Complete;
    std::map<std::string, int> Appeared;
    std::map<std::string, int> Gone;
};

}  // namespace

// Frames are 62.5 ms: see the fixture for how the scenarios' times fall on frames.
TEST_F(ScenarioTest, EachScenarioDamagesCompletesAndRemovesItsObjectsOnItsFrame) {
    // Times add up along a scenario: the molotov's bottle lands in frame 8, its explosion lasts 24
    // more frames to 32 and its fire 40 more to 48.
    const std::vector<TimelineCase> cases = {
        {"explosive_shell", 5, 5, {{"Shell", 0}, {"Explosion", 5}}, {{"Shell", 5}, {"Explosion", 29}}},
        {"lightning_strike", 0, 0, {{"LightningStrike", 0}}, {{"LightningStrike", 24}}},
        {"kamikaze_bots", 12, 24, {{"Bots", 0}}, {{"Bots", 24}}},
        {"molotov_cocktail",
         8,
         8,
         {{"Bottle", 0}, {"Explosion", 8}, {"Fire", 8}},
         {{"Bottle", 8}, {"Explosion", 32}, {"Fire", 48}}},
    };
    PlaceHero();
    for (const TimelineCase& c : cases) {
        SCOPED_TRACE(c.Id);
        auto enemy = AddEnemy(1000.0f);
        Timeline seen;
        Engine::Task<> run = Run(c.Id);
        // Frame 0 looks before any Step. Sixty frames go past the latest expected event, the
        // fire's end in 48.
        for (int frame = 0; frame <= 60; ++frame) {
            if (frame > 0) Step();
            if (!seen.Damage && Hp(enemy) < 1000.0f) seen.Damage = frame;
            if (!seen.Complete && run.IsCompleted()) seen.Complete = frame;
            for (const auto& [name, at] : c.Appeared) {
                const bool present = Effect(name) != nullptr;
                if (present && !seen.Appeared.contains(name)) seen.Appeared[name] = frame;
                // An effect counts as gone only after it was seen, so the fire before frame 8 is
                // not recorded here.
                if (!present && seen.Appeared.contains(name) && !seen.Gone.contains(name)) seen.Gone[name] = frame;
            }
        }
        run.Result();
        EXPECT_EQ(seen.Damage, c.Damage);
        EXPECT_EQ(seen.Complete, c.Complete);
        EXPECT_EQ(seen.Appeared, c.Appeared);
        EXPECT_EQ(seen.Gone, c.Gone);
        EXPECT_FLOAT_EQ(Hp(enemy), 980.0f) << "one hit of 20";
        // A leftover explosion would be found at frame 0 of a later case, since two scenarios use
        // that name.
        EXPECT_TRUE(Effects().empty());
        field->Enemies().Clear();
    }
    EXPECT_TRUE(Scheduler().UnobservedFailures().empty());
}

TEST_F(ScenarioTest, EffectsStartWhereTheFieldSaysAndLandOnTheAimPoint) {
    PlaceHero();
    // The shell flies level with the emitter to the aim point's x.
    auto shell = Run("explosive_shell");
    ASSERT_NE(Effect("Shell"), nullptr);
    EXPECT_EQ(Effect("Shell")->GetTransform().Position(), EmitterAt);
    EXPECT_EQ(Effect("Shell")->GetTransform().Parent(), &background->GetTransform());
    Step(5);
    ASSERT_NE(Effect("Explosion"), nullptr);
    EXPECT_EQ(Effect("Explosion")->GetTransform().Position(), (Engine::Vector3{AimAt.X, EmitterAt.Y, EmitterAt.Z}));
    // This reaches frame 35, past the explosion's end in 29, so the next scenario starts on an
    // empty background.
    Step(30);

    auto lightning = Run("lightning_strike");
    EXPECT_EQ(Effect("LightningStrike")->GetTransform().Position(), AimAt);
    Step(30);

    auto bots = Run("kamikaze_bots");
    EXPECT_EQ(Effect("Bots")->GetTransform().Position(), StartAt);
    // Frame 23 is the last with the bots still there. Even travel from -4 to 8 over 24 frames
    // would put them at 7.5 by now.
    Step(23);
    EXPECT_GT(Effect("Bots")->GetTransform().Position().X, 7.0f);
    Step(30);

    auto molotov = Run("molotov_cocktail");
    EXPECT_EQ(Effect("Bottle")->GetTransform().Position(), EmitterAt);
    Step(4);
    EXPECT_GT(Effect("Bottle")->GetTransform().Position().Y, AimAt.Y) << "the bottle flies an arc";
    Step(4);
    EXPECT_EQ(Effect("Explosion")->GetTransform().Position(), AimAt);
    EXPECT_EQ(Effect("Fire")->GetTransform().Position(), AimAt);
    EXPECT_EQ(Effect("Fire")->GetTransform().Parent(), &background->GetTransform());
}

TEST_F(ScenarioTest, EveryEnemyTakesTheConstantDamageAndFiveHitsOfTwentyKillAHundred) {
    auto first = AddEnemy();
    auto boss = AddEnemy(500.0f);
    // Lightning hits inside the call, so no Step is needed between hits. Five times 20 takes 100
    // to 0 and 500 to 400.
    for (int hit = 0; hit < 5; ++hit) Fire("lightning_strike");
    EXPECT_FLOAT_EQ(Hp(first), 0.0f);
    EXPECT_FALSE(first->ViewModel->IsAlive());
    EXPECT_FLOAT_EQ(Hp(boss), 400.0f);

    // Dead but not yet removed: hit again.
    runner.SetDamage(100.0f);
    Fire("lightning_strike");
    EXPECT_FLOAT_EQ(Hp(boss), 300.0f);
    EXPECT_FLOAT_EQ(Hp(first), 0.0f);
}

TEST_F(ScenarioTest, WithNoEnemiesAnAbilityShowsItsEffectAndHitsNobody) {
    PlaceHero();
    Fire("molotov_cocktail");
    Step(8);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"Explosion", "Fire"}));
    EXPECT_TRUE(Scheduler().UnobservedFailures().empty());
}

TEST_F(ScenarioTest, TheBotsTimerHitsWhoeverIsOnTheFieldAtSevenHundredMilliseconds) {
    auto leaving = AddEnemy();
    auto staying = AddEnemy();
    Fire("kamikaze_bots");
    Step(5);
    // Removed in frame 5 while another arrives, so the hit in frame 12 tells whether targets are
    // picked at the start or when the timer ends.
    field->Enemies().Remove(leaving);
    auto arriving = AddEnemy();
    Step(6);
    EXPECT_FLOAT_EQ(Hp(staying), 100.0f) << "frame 11: 687.5 ms";
    Step();
    EXPECT_FLOAT_EQ(Hp(leaving), 100.0f);
    EXPECT_FLOAT_EQ(Hp(staying), 80.0f);
    EXPECT_FLOAT_EQ(Hp(arriving), 80.0f);

    // The fight ends and the next one starts before the mark: the next fight's enemies are hit.
    Fire("kamikaze_bots");
    runner.OnBattleComplete();
    field->Enemies().Clear();
    Step(3);
    runner.OnBattleStart(field);
    auto nextFight = AddEnemy();
    // 3 frames before the new fight and 9 in it make 12, the bots' mark. The enemy from the old
    // fight stays at 80 because Clear took it off the field.
    Step(9);
    EXPECT_FLOAT_EQ(Hp(nextFight), 80.0f);
    EXPECT_FLOAT_EQ(Hp(staying), 80.0f);
}

TEST_F(ScenarioTest, AnEnemyTakenOffTheFieldByAnEarlierHitIsNotTouched) {
    auto first = AddEnemy();
    auto second = AddEnemy();
    auto third = AddEnemy();
    // Whatever the first hit sets off takes the second off the field at once.
    auto handler = first->ViewModel->DamageReceived().Add([&](float) { field->Enemies().Remove(second); });
    Fire("lightning_strike");
    EXPECT_FLOAT_EQ(Hp(first), 80.0f);
    EXPECT_FLOAT_EQ(Hp(second), 100.0f);
    EXPECT_FLOAT_EQ(Hp(third), 80.0f);
    // The handler holds a reference to the local second, and the field still has first after this
    // body ends, so it is unhooked here.
    first->ViewModel->DamageReceived().Remove(handler);
}

TEST_F(ScenarioTest, ARunWithoutWhatItNeedsFailsBeforeCreatingOrDamagingAnything) {
    struct Case {
        const char* Name;
        const char* Id;
        std::function<void()> Arrange;
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"no field", "lightning_strike", [&] { runner.OnBattleComplete(); }, "no fight is under way"},
        {"no field", "kamikaze_bots", [&] { runner.OnBattleComplete(); }, "no fight is under way"},
        {"no hero", "explosive_shell", [] {}, "there is no hero on the field"},
        {"no hero", "molotov_cocktail", [] {}, "there is no hero on the field"},
        {"no emitter", "explosive_shell", [&] { PlaceHero("hero-without-emitter"); }, "the hero has no emitter"},
        {"no emitter", "molotov_cocktail", [&] { PlaceHero("hero-without-emitter"); }, "the hero has no emitter"},
        {"hero without a unit view", "explosive_shell",
         [&] {
             field->Player().SetValue(
                 Support::MakeFieldUnit(std::make_shared<Pellmar::GamePlay::UnitViewModel>(heroStats, *field, true)));
         },
         "the hero has no unit view"},
        {"no template", "molotov_cocktail",
         [&] {
             PlaceHero();
             // Constructing it again from a null context takes its templates away. The hero is
             // placed first so that the run gets as far as looking for one.
             Scenario("molotov_cocktail").Construct(Pellmar::GamePlay::AbilityScenarioCreationContext(nullptr));
         },
         "has no resource 'projectile'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + c.Id);
        auto enemy = AddEnemy();
        c.Arrange();
        Fire(c.Id);
        Step(60);
        EXPECT_FLOAT_EQ(Hp(enemy), 100.0f);
        EXPECT_TRUE(Effects().empty());
        ASSERT_EQ(Scheduler().UnobservedFailures().size(), 1u);
        EXPECT_NE(Scheduler().UnobservedFailures()[0].find(std::string("Ability scenario '") + c.Id + "'"),
                  std::string::npos)
            << Scheduler().UnobservedFailures()[0];
        EXPECT_NE(Scheduler().UnobservedFailures()[0].find(c.Message), std::string::npos)
            << Scheduler().UnobservedFailures()[0];
        // The next case expects a list of exactly one failure, and the hero and the fight also
        // have to be back in their starting state.
        Scheduler().ClearUnobservedFailures();
        field->Enemies().Clear();
        field->Player().SetValue(nullptr);
        runner.OnBattleStart(field);
    }
}
