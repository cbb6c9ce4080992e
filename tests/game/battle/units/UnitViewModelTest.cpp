/*
 * Drives UnitViewModel through whole fights with scripted stats, a fake field and a frame-stepped
 * harness, and checks in which frame each strike, notice and hit point change falls. A typical
 * test scripts the stats, attaches a recorder or fake view, allows attacks, calls Initialize and
 * then steps frames, because the model's loops only move when the harness steps. The stats are
 * shared with the model, so a test can change attack, speed or recovery in mid-fight, while full
 * hit points are taken once at construction. Expected frame numbers follow from the frame time,
 * which is 0.25 s unless a test chooses another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Random.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/tasks/FireAndForget.h"
#include "game/battle/units/UnitViewModel.h"
#include "support/BattleHarness.h"

namespace {

using Pellmar::GamePlay::GameFieldUnit;
using Pellmar::GamePlay::IUnitViewModel;
using Pellmar::GamePlay::UnitViewModel;
using Support::ScriptedStats;
using Support::UnitRecorder;
using Strings = std::vector<std::string>;
using Frames = std::vector<std::uint64_t>;

// A hero and an enemy on a fake field. The hero is the field's Player; the enemy is not yet in
// Enemies. Neither is initialised and neither may attack.
struct Duel {
    // The harness is built first and the units last, so members are destroyed in the opposite
    // order and the units go before the field and the scheduler they run on.
    explicit Duel(float frameTime = 0.25f, std::uint64_t seed = 1) : harness(frameTime, seed) {
        // Must come before the hero is made: the model copies its full hit points from the stats
        // in its constructor, so a later change would leave the hero with the default.
        heroStats->HitPointsValue = 1000.0f;
        hero = std::make_shared<UnitViewModel>(heroStats, field, true);
        enemy = std::make_shared<UnitViewModel>(enemyStats, field, false);
        heroUnit = Support::MakeFieldUnit(hero);
        enemyUnit = Support::MakeFieldUnit(enemy);
        // An enemy takes its target from PlayerUnit without a zone check, so with this set it
        // finds the hero at Initialize. Tests that need a searching enemy set it to null first.
        field.PlayerUnit.SetValue(heroUnit);
    }

    Support::BattleHarness harness;
    Support::FakeGameField field;
    std::shared_ptr<ScriptedStats> heroStats = std::make_shared<ScriptedStats>();
    std::shared_ptr<ScriptedStats> enemyStats = std::make_shared<ScriptedStats>();
    std::shared_ptr<UnitViewModel> hero;
    std::shared_ptr<UnitViewModel> enemy;
    std::shared_ptr<GameFieldUnit> heroUnit;
    std::shared_ptr<GameFieldUnit> enemyUnit;
};

// --- Attack timing --------------------------------------------------------------------------

TEST(UnitViewModelAttackInterval, IsThousandOverSpeedRoundedHalfToEven) {
    // The interval is 1000 / speed in whole milliseconds: 1000 / 3 = 333.3 gives 333 and 1000 / 6
    // = 166.7 gives 167. Speed 2000 gives 0.5, which goes to the even 0, so an interval of zero is
    // a valid result and differs from nullopt, the answer for zero, negative and NaN speeds. The
    // tiny speed would give about 1e33 ms, beyond int, and is held at the largest int.
    struct Case {
        float Speed;
        std::optional<int> Milliseconds;
    };
    const Case cases[] = {
        {1.0f, 1000},
        {3.0f, 333},
        {6.0f, 167},
        {1.6f, 625},
        {80.0f, 12},  // 12.5 goes to the even 12
        {2000.0f, 0},
        {0.0f, std::nullopt},
        {-1.0f, std::nullopt},
        {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
        {1e-30f, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnitViewModel::AttackIntervalMilliseconds(c.Speed), c.Milliseconds) << "speed " << c.Speed;
    }
}

TEST(UnitViewModelAttackRhythm, StrikesOneIntervalApart) {
    // Frames of 1/1024 s tell a millisecond apart: a wait of n ms ends after ceil(n * 1.024) frames.
    struct Case {
        // Speed 6 waits 167 ms, and 167 * 1.024 = 171.008 rounds up to 172 frames. A wait of 166
        // ms would end after 170 frames, so a wrong rounding of the interval shows up here as a
        // wrong frame count.
        float Speed;
        std::uint64_t FramesBetweenStrikes;
    };
    const Case cases[] = {{1.0f, 1024}, {3.0f, 341}, {6.0f, 172}, {1.6f, 640}, {80.0f, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.Speed));
        Duel duel(1.0f / 1024.0f);
        duel.enemyStats->AttackSpeedValue = c.Speed;
        duel.enemyStats->AttackValue = 1.0f;
        UnitRecorder enemy(duel.enemy, duel.harness);
        duel.enemy->AllowAttack(true);
        duel.enemy->Initialize();
        // Three strikes give two gaps to compare. The slowest case needs 1 + 2 * 1024 = 2049
        // frames, inside the limit of 3000. The check must stop the test on failure, since the
        // lines below index the first three strikes.
        ASSERT_TRUE(duel.harness.RunUntil([&] { return enemy.FramesOf("DamageDealt").size() == 3; }, 3000));
        const Frames strikes = enemy.FramesOf("DamageDealt");
        // The target was found at Initialize: the first strike falls in the first frame.
        EXPECT_EQ(strikes[0], 1u);
        EXPECT_EQ(strikes[1] - strikes[0], c.FramesBetweenStrikes);
        EXPECT_EQ(strikes[2] - strikes[1], c.FramesBetweenStrikes);
    }
}

// With no valid interval the attack loop has nothing to wait for, so it must still give up the
// frame and read the speed again at the next one. Looping without a wait would hang the step, and
// starting a new flow each lap would raise the waiting count.
TEST(UnitViewModelAttackRhythm, ASpeedOfZeroOrBelowNeverStrikesAndLooksAgainEveryFrame) {
    for (const float speed : {0.0f, -1.0f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        Duel duel;
        duel.enemyStats->AttackSpeedValue = speed;
        UnitRecorder enemy(duel.enemy, duel.harness);
        duel.enemy->AllowAttack(true);
        duel.enemy->Initialize();

        duel.harness.Step(5);
        // Taken after five frames, when the loops have settled, as the baseline that 200 further
        // frames must not exceed or undercut.
        const std::size_t waiting = duel.harness.Scheduler().WaitingCount();
        duel.harness.Step(200);
        EXPECT_TRUE(enemy.FramesOf("DamageDealt").empty());
        // No spinning and no pile-up: the same flows wait frame after frame.
        EXPECT_EQ(duel.harness.Scheduler().WaitingCount(), waiting);
        EXPECT_EQ(duel.hero->HitPoints().Value(), 1000.0f);
        EXPECT_TRUE(duel.harness.Errors().empty());

        // A speed raised during the fight is seen at the next frame.
        duel.enemyStats->AttackSpeedValue = 1.0f;
        // The strike is due in the very next frame: the loop polls the speed frame by frame and
        // does not first sit out an interval of 1000 ms.
        const std::uint64_t raisedAt = duel.harness.Frame();
        duel.harness.Step(1);
        EXPECT_EQ(enemy.FramesOf("DamageDealt"), Frames{raisedAt + 1});
    }
}

// Laps go on while attacks are forbidden, and only the strike is left out. Permission comes after
// frame 6, between the laps of frames 5 and 9, so the first strike falls in 9. A rhythm restarted
// by AllowAttack would strike in frame 7 instead.
TEST(UnitViewModelAttackRhythm, AForbiddenLapIsSkippedWithoutShiftingTheRhythm) {
    Duel duel;  // 0.25 s frames, one strike per second: laps in frames 1, 5, 9, 13
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->Initialize();
    duel.harness.Step(6);
    EXPECT_TRUE(enemy.FramesOf("DamageDealt").empty());

    duel.enemy->AllowAttack(true);
    duel.harness.Step(7);
    EXPECT_EQ(enemy.FramesOf("DamageDealt"), (Frames{9, 13}));
}

// --- Critical hits and damage -----------------------------------------------------------------

TEST(UnitViewModelStrike, IsCriticalWhenTheChanceIsAboveTheRoll) {
    // The comparison is strict: a strike is critical when chance > roll, with rolls from 0 to 100
    // inclusive. Chance 0 loses even to a roll of 0, chance 100 still fails on a roll of 100, and
    // a chance above 100 wins against each roll.
    struct Case {
        float Chance;
        bool (*Critical)(int roll);
    };
    const Case cases[] = {
        {0.0f, [](int) { return false; }},
        {100.0f, [](int roll) { return roll < 100; }},  // a roll of 100 is a normal strike
        {150.0f, [](int) { return true; }},
    };
    constexpr std::uint64_t seed = 7;
    // A given roll comes up about once in 101 draws, so 505 strikes should contain a 100 around
    // five times. The seed decides whether one really occurs, which is why the test checks it at
    // the end.
    constexpr int strikes = 505;
    for (const Case& c : cases) {
        SCOPED_TRACE("chance " + std::to_string(c.Chance));
        Duel duel(1.0f / 64.0f, seed);
        duel.enemyStats->AttackValue = 10.0f;
        duel.enemyStats->CriticalHitDamageValue = 50.0f;
        duel.enemyStats->CriticalHitChanceValue = c.Chance;
        // The 10 ms interval is shorter than the frame of 15.6 ms, and a lap still strikes at most
        // once per frame, so the number of steps equals the number of strikes.
        duel.enemyStats->AttackSpeedValue = 100.0f;  // 10 ms: one strike per frame
        duel.heroStats->HitPointsValue = 1e6f;
        // The hero made by Duel already holds 1000 full hit points, so raising the stat needs a
        // new model and a new field unit. At no more than 15 per strike, 505 strikes take at most
        // 7575, and the new hero outlives the run.
        duel.hero = std::make_shared<UnitViewModel>(duel.heroStats, duel.field, true);
        duel.field.PlayerUnit.SetValue(Support::MakeFieldUnit(duel.hero));
        UnitRecorder enemy(duel.enemy, duel.harness);
        duel.enemy->AllowAttack(true);
        duel.enemy->Initialize();
        duel.harness.Step(strikes);

        // The same seed replays the rolls: each strike draws one integer in [0, 101).
        Engine::Random rolls(seed);
        // The recorded damage is matched to the replay by index, so the model may draw nothing
        // else from the harness's generator during the fight. One extra draw would shift each
        // later roll and break the case with chance 100.
        const std::vector<float> damage = enemy.ValuesOf("DamageDealt");
        ASSERT_EQ(damage.size(), static_cast<std::size_t>(strikes));
        bool sawHundred = false;
        for (int i = 0; i < strikes; ++i) {
            const int roll = rolls.Range(0, 101);
            sawHundred = sawHundred || roll == 100;
            // Critical damage is a bonus in percent of the attack: 10 plus 50% of 10 is 15.
            ASSERT_EQ(damage[i], c.Critical(roll) ? 15.0f : 10.0f) << "strike " << i << ", roll " << roll;
        }
        EXPECT_TRUE(sawHundred) << "the seed must roll a 100 for the edge to be seen";
        // Every strike landed on the target (sums stay exact in float at this size).
        float dealt = 0.0f;
        for (const float d : damage) dealt += d;
        EXPECT_EQ(duel.hero->HitPoints().Value(), 1e6f - dealt);
    }
}

// Attack is read from the stats at each strike, full hit points only in the constructor. With
// strikes in frames 1 and 5 the hero loses 10 and then 25, so 1000 becomes 965, and the 5000
// written to the stats in between has no effect on the living model.
TEST(UnitViewModelStrike, UsesTheAttackOfTheMomentButFullHitPointsOfConstruction) {
    Duel duel;
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->AllowAttack(true);
    duel.enemy->Initialize();
    duel.harness.Step(1);
    EXPECT_EQ(enemy.ValuesOf("DamageDealt"), std::vector<float>{10.0f});

    duel.enemyStats->AttackValue = 25.0f;
    duel.heroStats->HitPointsValue = 5000.0f;
    duel.harness.Step(4);
    EXPECT_EQ(enemy.ValuesOf("DamageDealt"), (std::vector<float>{10.0f, 25.0f}));
    EXPECT_EQ(duel.hero->FullHitPoints().Value(), 1000.0f);
    EXPECT_EQ(duel.hero->HitPoints().Value(), 965.0f);
}

// Each hit raises DamageReceived with the raw damage, then Die if the result is 0 or less, and
// only then changes the hit points. The notice carries the full 50 of an overkill, while the value
// stops at 0.
TEST(UnitViewModelDamage, OrdersNoticesAndClampsAtZero) {
    struct Case {
        const char* Name;
        float HitPoints;
        std::vector<float> Hits;
        Strings Events;
    };
    const Case cases[] = {
        {"reaching exactly 0 kills",
         30.0f,
         {10.0f, 20.0f},
         {"DamageReceived 10", "HitPoints 20", "DamageReceived 20", "Die", "HitPoints 0"}},
        {"overkill stops at 0", 30.0f, {50.0f}, {"DamageReceived 50", "Die", "HitPoints 0"}},
        // Already at 0: the hit points do not change, so only the notices come.
        {"the dead die again",
         10.0f,
         {10.0f, 5.0f},
         {"DamageReceived 10", "Die", "HitPoints 0", "DamageReceived 5", "Die"}},
        {"a scratch", 30.0f, {0.5f}, {"DamageReceived 0.5", "HitPoints 29.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Duel duel;
        duel.enemyStats->HitPointsValue = c.HitPoints;
        auto unit = std::make_shared<UnitViewModel>(duel.enemyStats, duel.field, false);
        UnitRecorder recorder(unit, duel.harness);
        for (const float hit : c.Hits) unit->ReceiveDamage(hit);
        EXPECT_EQ(recorder.Events(), c.Events);
        EXPECT_GE(unit->HitPoints().Value(), 0.0f);
        // Being alive is the same as having more than 0 hit points; the two may not drift apart
        // after any sequence of hits.
        EXPECT_EQ(unit->IsAlive(), unit->HitPoints().Value() > 0.0f);
    }
}

// A Die handler still reads the hit points from before the deadly hit, 100 here. Code that runs in
// Die can therefore not use HitPoints or IsAlive to learn that the unit is dead.
TEST(UnitViewModelDamage, DieComesBeforeTheHitPointsChange) {
    Duel duel;
    std::vector<float> seenInDie;
    duel.enemy->Die().Add([&] { seenInDie.push_back(duel.enemy->HitPoints().Value()); });
    duel.enemy->ReceiveDamage(100.0f);
    EXPECT_EQ(seenInDie, std::vector<float>{100.0f});
    EXPECT_EQ(duel.enemy->HitPoints().Value(), 0.0f);
    EXPECT_FALSE(duel.enemy->IsAlive());
}

// --- Regeneration --------------------------------------------------------------------------------

TEST(UnitViewModelRegeneration, ClimbsEachFrameUpToFullAndThenStaysSilent) {
    // Recovery is per second: 10 * 0.25 s gives 2.5 a frame. After the hit of 5 the value goes 95,
    // 97.5, 100, and the remaining frames publish nothing because the value no longer changes.
    Duel duel;  // 0.25 s frames
    duel.enemyStats->HitPointsRecoveryValue = 10.0f;
    UnitRecorder recorder(duel.enemy, duel.harness);
    duel.harness.Step(1);  // the last frame's time is what the first lap uses
    duel.enemy->ReceiveDamage(5.0f);
    duel.enemy->Initialize();  // first lap at once
    duel.harness.Step(12);
    EXPECT_EQ(recorder.ValuesOf("HitPoints"), (std::vector<float>{95.0f, 97.5f, 100.0f}));

    recorder.Clear();
    // The loop must survive being at full health, or this second wound would not heal. From 99 the
    // next step would reach 101.5 and is cut to 100.
    duel.enemy->ReceiveDamage(1.0f);
    duel.harness.Step(12);
    EXPECT_EQ(recorder.ValuesOf("HitPoints"), (std::vector<float>{99.0f, 100.0f}));  // not 101.5
    EXPECT_EQ(duel.enemy->HitPoints().Value(), duel.enemy->FullHitPoints().Value());
}

// At 50 a second each frame would return 12.5, so eight frames would bring back all 100 hit points
// if the loop went on after death.
TEST(UnitViewModelRegeneration, EndsWithDeath) {
    Duel duel;
    duel.enemyStats->HitPointsRecoveryValue = 50.0f;
    duel.enemy->Initialize();
    duel.enemy->ReceiveDamage(500.0f);
    duel.harness.Step(8);
    EXPECT_EQ(duel.enemy->HitPoints().Value(), 0.0f);
}

// --- Targets -------------------------------------------------------------------------------------

TEST(UnitViewModelTargeting, HeroSearchesEveryFrameAndStrikesTheFrameAfterFinding) {
    Duel duel;
    Support::FakeUnitView view(duel.enemy, {20.0f, 0.0f, 0.0f});  // outside the zone
    duel.field.EnemyUnits.Add(duel.enemyUnit);
    UnitRecorder hero(duel.hero, duel.harness);
    duel.hero->AllowAttack(true);
    duel.hero->Initialize();
    duel.harness.Step(5);
    // One query from Initialize and five from the frames make 6. The count shows that a search
    // without a result waits for the next frame and does not repeat within the same one.
    EXPECT_EQ(duel.field.ZoneQueries, 6);  // at Initialize, then once per frame
    EXPECT_EQ(duel.hero->Target(), nullptr);
    EXPECT_TRUE(hero.FramesOf("DamageDealt").empty());

    // The zone test reads the position through the view, so moving the fake view is enough to
    // bring the enemy inside; the model itself stores no position.
    view.Position = {4.0f, 0.0f, 0.0f};
    duel.harness.Step(1);  // frame 6 finds it
    EXPECT_EQ(duel.hero->Target(), duel.enemy);
    EXPECT_TRUE(hero.FramesOf("DamageDealt").empty());
    duel.harness.Step(1);
    EXPECT_EQ(hero.FramesOf("DamageDealt"), Frames{7});
    EXPECT_EQ(duel.enemy->HitPoints().Value(), 90.0f);
}

// The choice goes by order in EnemyUnits and not by distance: the second unit inside stands at the
// origin, nearer than the first, and is still passed over. The unit at 9 is outside the zone and
// is skipped although it comes first.
TEST(UnitViewModelTargeting, HeroTakesTheFirstEnemyInsideInFieldOrderAliveOrNot) {
    Duel duel;
    auto make = [&] { return std::make_shared<UnitViewModel>(duel.enemyStats, duel.field, false); };
    auto outside = make();
    auto firstInside = make();
    auto secondInside = make();
    Support::FakeUnitView outsideView(outside, {9.0f, 0.0f, 0.0f});
    Support::FakeUnitView firstView(firstInside, {1.0f, 0.0f, 0.0f});
    Support::FakeUnitView secondView(secondInside, {0.0f, 0.0f, 0.0f});
    for (const auto& model : {outside, firstInside, secondInside})
        duel.field.EnemyUnits.Add(Support::MakeFieldUnit(model));
    // Ten times the default 100 hit points, so the unit is dead before the hero begins to search.
    firstInside->ReceiveDamage(1000.0f);
    UnitRecorder hero(duel.hero, duel.harness);
    duel.hero->AllowAttack(true);
    duel.hero->Initialize();

    duel.harness.Step(3);
    // The search does not ask about life; the attack loop does, so the corpse is never struck.
    EXPECT_EQ(duel.hero->Target(), firstInside);
    EXPECT_TRUE(hero.FramesOf("DamageDealt").empty());
    EXPECT_EQ(secondInside->HitPoints().Value(), 100.0f);
}

// Ten frames pass without a hero and without an error. The hero is set after frame 10, found in
// frame 11 and struck in frame 12, the same delay of one frame between finding and striking that
// the hero has.
TEST(UnitViewModelTargeting, EnemyWaitsForAHeroAndStrikesTheFrameAfterOneAppears) {
    Duel duel;
    duel.field.PlayerUnit.SetValue(nullptr);
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->AllowAttack(true);
    duel.enemy->Initialize();
    duel.harness.Step(10);
    EXPECT_EQ(duel.enemy->Target(), nullptr);
    EXPECT_TRUE(duel.harness.Errors().empty());

    duel.field.PlayerUnit.SetValue(duel.heroUnit);
    duel.harness.Step(2);
    EXPECT_EQ(enemy.FramesOf("DamageDealt"), Frames{12});
    EXPECT_EQ(duel.hero->HitPoints().Value(), 990.0f);
}

TEST(UnitViewModelTargeting, ADeadTargetIsDroppedAndAnotherSought) {
    Duel duel;
    duel.enemyStats->AttackSpeedValue = 4.0f;  // a lap every frame
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->AllowAttack(true);
    duel.enemy->Initialize();
    duel.harness.Step(2);
    // The hero dies between two frames, so the enemy still holds it as its target and has to
    // notice the death on a later lap, drop it and search again.
    duel.hero->ReceiveDamage(5000.0f);
    auto freshHero = std::make_shared<UnitViewModel>(duel.heroStats, duel.field, true);
    duel.field.PlayerUnit.SetValue(Support::MakeFieldUnit(freshHero));
    duel.harness.Step(4);
    EXPECT_EQ(duel.enemy->Target(), freshHero);
    // Four frames leave room to drop the old target, find the new one and strike. How many strikes
    // fit is left open, so only a loss of hit points is asked for.
    EXPECT_LT(freshHero->HitPoints().Value(), 1000.0f);
}

// --- A dead striker (F2) --------------------------------------------------------------------------

TEST(UnitViewModelDeath, AUnitThatDiedDuringItsSearchNeverStrikes) {
    Duel duel;
    duel.field.PlayerUnit.SetValue(nullptr);
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->AllowAttack(true);
    duel.enemy->Initialize();
    duel.harness.Step(3);
    duel.enemy->ReceiveDamage(1000.0f);
    duel.field.PlayerUnit.SetValue(duel.heroUnit);
    duel.harness.Step(12);
    EXPECT_TRUE(enemy.FramesOf("DamageDealt").empty());
    EXPECT_EQ(duel.hero->HitPoints().Value(), 1000.0f);
}

// --- Moves ---------------------------------------------------------------------------------------

TEST(UnitViewModelMove, NoStrikeWhileTheViewMovesTheUnit) {
    Duel duel;
    duel.enemyStats->AttackSpeedValue = 4.0f;  // a lap every frame
    Support::FakeUnitView view(duel.enemy);
    view.MoveFrames = 6;
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->AllowAttack(true);
    duel.enemy->Initialize();
    // The move is requested before the first frame, in which the enemy would otherwise strike, so
    // the pause must take effect at the call and not a frame later.
    Engine::Task<> move = duel.enemy->MoveTo({3.0f, 1.0f, 0.0f}, 1.5f);
    EXPECT_EQ(view.Moves, Strings{"MoveTo 3,1,0 1.5"});
    duel.harness.Step(5);
    EXPECT_FALSE(move.IsCompleted());
    EXPECT_TRUE(enemy.FramesOf("DamageDealt").empty());

    duel.harness.Step(4);
    EXPECT_TRUE(move.IsCompletedSuccessfully());
    EXPECT_EQ(view.Position, (Engine::Vector3{3.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(enemy.FramesOf("DamageDealt").empty());
    // The view needs six frames for the move, so a strike in any earlier frame would mean the
    // pause ended too soon.
    EXPECT_GE(enemy.FramesOf("DamageDealt").front(), 6u);
}

// The pause set for a move has to be lifted on the failing path as well. Otherwise one broken move
// would leave the unit unable to strike for the rest of its life. Both ways of moving are tried.
TEST(UnitViewModelMove, AFailedMoveFailsItsTaskAndLetsTheUnitStrikeAgain) {
    for (const bool withSpeed : {false, true}) {
        SCOPED_TRACE(withSpeed ? "MoveWithSpeed" : "MoveTo");
        Duel duel;
        duel.enemyStats->AttackSpeedValue = 4.0f;
        Support::FakeUnitView view(duel.enemy);
        view.FailMoves = true;
        UnitRecorder enemy(duel.enemy, duel.harness);
        duel.enemy->AllowAttack(true);
        duel.enemy->Initialize();
        Engine::Task<> move = withSpeed ? duel.enemy->MoveWithSpeed({3.0f, 0.0f, 0.0f}, 2.0f)
                                        : duel.enemy->MoveTo({3.0f, 0.0f, 0.0f}, 1.0f);
        duel.harness.Step(3);
        ASSERT_TRUE(move.IsFaulted());
        EXPECT_THROW(std::rethrow_exception(move.Exception()), Engine::Exception);
        const std::size_t before = enemy.FramesOf("DamageDealt").size();
        duel.harness.Step(3);
        // At speed 4 the interval is 250 ms, one frame, so three frames must add exactly three
        // strikes once the pause is gone.
        EXPECT_EQ(enemy.FramesOf("DamageDealt").size(), before + 3);
    }
}

// With no view listening there is nobody to finish the move, so the task must come back completed;
// waiting for an answer would block the caller and keep the attacks paused.
TEST(UnitViewModelMove, CompletesAtOnceWithoutAViewOrWhenDead) {
    Duel duel;
    duel.enemyStats->AttackSpeedValue = 4.0f;
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->AllowAttack(true);
    duel.enemy->Initialize();
    Engine::Task<> unseen = duel.enemy->MoveTo({3.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_TRUE(unseen.IsCompletedSuccessfully());
    duel.harness.Step(3);
    EXPECT_EQ(enemy.FramesOf("DamageDealt"), (Frames{1, 2, 3}));  // attacks never paused

    // A corpse stays where it fell.
    Support::FakeUnitView view(duel.hero, {1.0f, 0.0f, 0.0f});
    duel.hero->ReceiveDamage(5000.0f);
    Engine::Task<> toSlot = duel.hero->MoveTo({7.0f, 0.0f, 0.0f}, 1.0f);
    Engine::Task<> bySpeed = duel.hero->MoveWithSpeed({7.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_TRUE(toSlot.IsCompletedSuccessfully());
    EXPECT_TRUE(bySpeed.IsCompletedSuccessfully());
    // A dead unit's request is not even passed on to the view, so the view records no move and
    // keeps its position.
    EXPECT_TRUE(view.Moves.empty());
    EXPECT_EQ(view.Position, (Engine::Vector3{1.0f, 0.0f, 0.0f}));
}

TEST(UnitViewModelMove, CenterIsTheViewsAnswerOrZero) {
    Duel duel;
    // With no view attached nobody answers CenterRequested, and the model falls back to the zero
    // vector.
    EXPECT_EQ(duel.enemy->Center(), Engine::Vector3::Zero());
    Support::FakeUnitView view(duel.enemy, {2.0f, -1.0f, 0.5f});
    EXPECT_EQ(duel.enemy->Center(), (Engine::Vector3{2.0f, -1.0f, 0.5f}));
    duel.enemyStats->HeaderValue = "Goblin";
    EXPECT_EQ(duel.enemy->Header(), "Goblin");
}

// --- Failing pictures (F4) ------------------------------------------------------------------------

TEST(UnitViewModelPictures, AFailingHandlerIsLoggedAndTheModelGoesOn) {
    // The throwing handlers are attached before the recorder, so its full list of events proves
    // that an exception in one handler stops neither the later handlers nor the steps that follow,
    // including the change of hit points after Die.
    Duel duel;
    duel.enemy->DamageReceived().Add([](float) { throw Engine::Exception("no such state: Hit"); });
    duel.enemy->Die().Add([] { throw Engine::Exception("no such state: Die"); });
    UnitRecorder recorder(duel.enemy, duel.harness);  // added after the failing ones

    duel.enemy->ReceiveDamage(60.0f);
    duel.enemy->ReceiveDamage(40.0f);
    EXPECT_EQ(recorder.Events(),
              (Strings{"DamageReceived 60", "HitPoints 40", "DamageReceived 40", "Die", "HitPoints 0"}));
    EXPECT_FALSE(duel.enemy->IsAlive());
    EXPECT_TRUE(
        duel.harness.Log().Contains("DamageReceived handler failed: no such state: Hit", Engine::LogLevel::Error));
    EXPECT_TRUE(duel.harness.Log().Contains("Die handler failed: no such state: Die", Engine::LogLevel::Error));
}

// A strike runs handlers of both units: the striker's DamageDealt and the target's hit point
// subscribers. Both throw here on every strike, yet four strikes still take 40 from the hero, one
// in each frame.
TEST(UnitViewModelPictures, AFailingStrikePictureOrHealthBarDoesNotStopTheStriker) {
    Duel duel;
    duel.enemyStats->AttackSpeedValue = 4.0f;
    duel.enemy->DamageDealt().Add(
        [](float, const std::shared_ptr<IUnitViewModel>&) { throw Engine::Exception("no bullet"); });
    auto healthBar = duel.hero->HitPoints().Subscribe([](float value) {
        if (value < 1000.0f) throw Engine::Exception("no slider");
    });
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->AllowAttack(true);
    duel.enemy->Initialize();
    duel.harness.Step(4);
    EXPECT_EQ(enemy.FramesOf("DamageDealt"), (Frames{1, 2, 3, 4}));
    EXPECT_EQ(duel.hero->HitPoints().Value(), 960.0f);
    EXPECT_TRUE(duel.harness.Log().Contains("DamageDealt handler failed: no bullet", Engine::LogLevel::Error));
    EXPECT_TRUE(duel.harness.Log().Contains("HitPoints subscriber failed: no slider", Engine::LogLevel::Error));
    // The exceptions are caught and logged where the handlers are called, so no loop task fails
    // and nothing is left for the scheduler to report.
    EXPECT_EQ(duel.harness.Scheduler().UnobservedFailureCount(), 0u);
}

// Unlike a failing handler, a failing stat does end the loop that reads it. The attack loop faults
// once, which the scheduler counts as 1, and regeneration runs in a loop of its own.
TEST(UnitViewModelPictures, AFailingStatEndsOnlyItsLoopAndIsReported) {
    Duel duel;
    duel.enemyStats->HitPointsRecoveryValue = 4.0f;
    duel.enemyStats->Failing = {"AttackSpeed"};
    UnitRecorder enemy(duel.enemy, duel.harness);
    duel.enemy->AllowAttack(true);
    duel.enemy->ReceiveDamage(10.0f);
    duel.enemy->Initialize();
    duel.harness.Step(4);
    EXPECT_TRUE(enemy.FramesOf("DamageDealt").empty());
    EXPECT_EQ(duel.harness.Scheduler().UnobservedFailureCount(), 1u);
    // The hit of 10 leaves 90, and 4 * 0.25 s adds 1 in each of four frames. The lap at Initialize
    // adds nothing, because no frame has run yet and the last frame time is still 0.
    EXPECT_EQ(duel.enemy->HitPoints().Value(), 94.0f);  // regeneration goes on
}

// --- De-initialisation and ownership --------------------------------------------------------------

TEST(UnitViewModelLifecycle, NothingActsAfterDeInitialize) {
    Duel duel;
    duel.heroStats->HitPointsRecoveryValue = 10.0f;
    duel.enemyStats->HitPointsRecoveryValue = 10.0f;
    duel.enemyStats->AttackSpeedValue = 4.0f;
    Support::FakeUnitView enemyView(duel.enemy, {0.0f, 0.0f, 0.0f});
    duel.field.EnemyUnits.Add(duel.enemyUnit);
    UnitRecorder hero(duel.hero, duel.harness);
    UnitRecorder enemy(duel.enemy, duel.harness);
    for (const auto& model : {duel.hero, duel.enemy}) {
        model->AllowAttack(true);
        model->Initialize();
    }
    duel.harness.Step(4);
    ASSERT_FALSE(hero.FramesOf("DamageDealt").empty());
    ASSERT_FALSE(enemy.FramesOf("DamageDealt").empty());

    duel.hero->DeInitialize();
    duel.enemy->DeInitialize();
    // The loops are suspended when DeInitialize is called; one frame wakes them so that they see
    // it and end.
    duel.harness.Step(1);
    EXPECT_EQ(duel.harness.Scheduler().WaitingCount(), 0u);  // every loop has ended
    hero.Clear();
    enemy.Clear();
    const int queries = duel.field.ZoneQueries;
    duel.harness.Step(20);
    EXPECT_TRUE(hero.Lines().empty());  // no strikes, no regeneration
    EXPECT_TRUE(enemy.Lines().empty());
    EXPECT_EQ(duel.field.ZoneQueries, queries);  // no search

    // Damage, moves and the properties keep working.
    duel.enemy->ReceiveDamage(500.0f);
    EXPECT_EQ(enemy.Events(), (Strings{"DamageReceived 500", "Die", "HitPoints 0"}));
    Support::FakeUnitView heroView(duel.hero);
    Engine::Task<> move = duel.hero->MoveTo({1.0f, 0.0f, 0.0f}, 0.5f);
    duel.harness.Step(3);
    EXPECT_TRUE(move.IsCompletedSuccessfully());
    EXPECT_TRUE(duel.harness.Errors().empty());
    EXPECT_EQ(duel.harness.Scheduler().UnobservedFailureCount(), 0u);
}

// Releases each strong reference in turn and expects both models to be gone at once, before
// another frame runs. So neither the targets, the suspended loops nor the fake view, which is
// still in scope, may own a model.
TEST(UnitViewModelLifecycle, ADroppedModelEndsItsLoopsAndTargetsHoldNoOneAlive) {
    Duel duel;
    Support::FakeUnitView enemyView(duel.enemy, {0.0f, 0.0f, 0.0f});
    duel.field.EnemyUnits.Add(duel.enemyUnit);
    for (const auto& model : {duel.hero, duel.enemy}) {
        model->AllowAttack(true);
        model->Initialize();
    }
    duel.harness.Step(2);
    ASSERT_EQ(duel.hero->Target(), duel.enemy);
    ASSERT_EQ(duel.enemy->Target(), duel.hero);

    // What a picture keeps from a strike stays usable after the unit is gone from the field.
    std::shared_ptr<IUnitViewModel> struck;
    const auto strikes =
        duel.hero->DamageDealt().Add([&](float, const std::shared_ptr<IUnitViewModel>& target) { struck = target; });
    duel.harness.Step(4);
    ASSERT_EQ(struck, duel.enemy);

    const std::weak_ptr<UnitViewModel> hero = duel.hero;
    const std::weak_ptr<UnitViewModel> enemy = duel.enemy;
    // The handler writes to a local variable, and that variable owns the enemy. Both the handler
    // and the stored pointer have to go before the expiry check means anything.
    duel.hero->DamageDealt().Remove(strikes);
    struck.reset();
    duel.field.EnemyUnits.Clear();
    duel.field.PlayerUnit.SetValue(nullptr);
    duel.heroUnit.reset();
    duel.enemyUnit.reset();
    duel.hero.reset();
    duel.enemy.reset();
    // The two targeted each other: no cycle keeps them.
    EXPECT_TRUE(hero.expired());
    EXPECT_TRUE(enemy.expired());
    // The loops of the destroyed models are still waiting at this point. On waking they must find
    // their model gone and end quietly, without a failure.
    duel.harness.Step(1);
    EXPECT_EQ(duel.harness.Scheduler().WaitingCount(), 0u);
    EXPECT_EQ(duel.harness.Scheduler().UnobservedFailureCount(), 0u);
}

// Permission to attack alone starts nothing: for eight frames there is no target and no damage. A
// second Initialize throws rather than starting a second set of loops, and a model without stats
// is refused by the constructor.
TEST(UnitViewModelLifecycle, InitializeRunsOnceAndNothingRunsBeforeIt) {
    Duel duel;
    duel.enemy->AllowAttack(true);
    duel.harness.Step(8);
    EXPECT_EQ(duel.enemy->Target(), nullptr);
    EXPECT_EQ(duel.hero->HitPoints().Value(), 1000.0f);
    duel.enemy->Initialize();
    EXPECT_THROW(duel.enemy->Initialize(), Engine::Exception);
    EXPECT_THROW(UnitViewModel(nullptr, duel.field, false), Engine::Exception);
}

// Units are made in recycled memory: a model made in the block of one that lived, struck, died
// and was dropped starts as a new one does, and goes on as one.
TEST(UnitViewModelLifecycle, AModelInADeadModelsBlockStartsAndStrikesAsAFreshOne) {
    Duel duel;
    const void* block = nullptr;
    {
        const auto used = Engine::MakeRecycled<UnitViewModel>(duel.enemyStats, duel.field, false);
        used->AllowAttack(true);
        used->Initialize();
        duel.harness.Step(6);
        ASSERT_LT(duel.hero->HitPoints().Value(), 1000.0f) << "the first unit struck";
        used->ReceiveDamage(1000.0f);
        used->DeInitialize();
        // Kept only to compare addresses after the unit is gone; it is not read through.
        block = used.get();
    }
    // Lets the dropped unit's loops wake and end before the block is used again and the hero's hit
    // points are noted.
    duel.harness.Step(2);
    const float heroHitPoints = duel.hero->HitPoints().Value();
    const auto reused = Engine::MakeRecycled<UnitViewModel>(duel.enemyStats, duel.field, false);
    ASSERT_EQ(reused.get(), block) << "the test needs the dead unit's block";
    // Made with make_shared, so it serves as the model for comparison without competing for the
    // recycled block.
    const auto fresh = std::make_shared<UnitViewModel>(duel.enemyStats, duel.field, false);

    struct State {
        const char* Name;
        std::function<std::string(UnitViewModel&)> Read;
    };
    const State states[] = {
        {"hit points", [](UnitViewModel& m) { return std::to_string(m.HitPoints().Value()); }},
        {"full hit points", [](UnitViewModel& m) { return std::to_string(m.FullHitPoints().Value()); }},
        {"alive", [](UnitViewModel& m) { return std::to_string(m.IsAlive()); }},
        {"target", [](UnitViewModel& m) { return std::to_string(m.Target() != nullptr); }},
        {"handlers",
         [](UnitViewModel& m) {
             return std::to_string(m.DamageReceived().Count()) + std::to_string(m.DamageDealt().Count()) +
                    std::to_string(m.Die().Count()) + std::to_string(m.MovingRequested().Count()) +
                    std::to_string(m.MovingWithSpeedRequested().Count()) + std::to_string(m.CenterRequested().Count());
         }},
    };
    // Has to run before the recorders are attached, since they add handlers and would change the
    // counts being compared.
    for (const State& state : states) EXPECT_EQ(state.Read(*reused), state.Read(*fresh)) << state.Name;

    // Not yet allowed to attack, as a new unit; then both strike in one rhythm.
    UnitRecorder reusedRecord(reused, duel.harness);
    UnitRecorder freshRecord(fresh, duel.harness);
    reused->Initialize();
    fresh->Initialize();
    // Covers frames in which a permission left over from the dead unit would let the reused one
    // strike, since the old unit had been allowed to attack.
    duel.harness.Step(3);
    EXPECT_EQ(duel.hero->HitPoints().Value(), heroHitPoints);
    reused->AllowAttack(true);
    fresh->AllowAttack(true);
    duel.harness.Step(8);
    EXPECT_FALSE(reusedRecord.FramesOf("DamageDealt").empty());
    // Eight frames are two seconds, two laps at one strike a second. Equal frame lists show that
    // no wait or rhythm of the earlier unit was carried over.
    EXPECT_EQ(reusedRecord.FramesOf("DamageDealt"), freshRecord.FramesOf("DamageDealt"));
}

}  // namespace
