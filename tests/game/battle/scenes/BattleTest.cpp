#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/battle/scenes/Battle.h"
#include "game/metagame/Player.h"
#include "game/metagame/RewardItem.h"
#include "support/BattleWorld.h"
#include "support/Failures.h"
#include "support/Saves.h"
#include "support/TempFolder.h"

using Pellmar::GamePlay::Battle;
using Pellmar::GamePlay::GameFieldUnit;
using Support::BattleWorld;

namespace {

// The file's text once the background saves are done.
std::string Read(const std::string& path) {
    Support::WaitForSaves();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

using Support::FailureOf;

// A small level on the shipped scene, with the journal also noting EnemyDied (and whether the
// unit was still on the field then), removals from the field and the hero coming and going.
struct SmallLevelBattle : ::testing::Test {
    Support::TempFolder saves;
    BattleWorld world{saves.Path()};
    Support::BattleJournal& journal = world.Journal();
    std::unique_ptr<Engine::IDisposable> removals;
    std::unique_ptr<Engine::IDisposable> heroes;

    void Start(std::shared_ptr<Pellmar::Video::ConfigBundle> configs = BattleWorld::SmallLevel()) {
        Battle& battle = world.Battle();
        battle.Bundle = world.BundleWith(std::move(configs));
        battle.EnemyDied().Add([this](std::shared_ptr<GameFieldUnit> unit) {
            const bool onField = world.Battle().Field()->Enemies().Contains(unit);
            journal.Write("EnemyDied " + unit->ViewModel->Header() + (onField ? " on the field" : " gone"));
        });
        world.Start();
        auto* field = world.Battle().Field();
        ASSERT_NE(field, nullptr);
        removals = field->Enemies().SubscribeRemove(
            [this](const auto& removed) { journal.Write("Removed " + removed.Value->ViewModel->Header()); });
        heroes = field->Player().Subscribe([this](const std::shared_ptr<GameFieldUnit>& hero) {
            journal.Write(hero ? "Hero on the field" : "No hero");
        });
    }

    // The journal's lines from the `lap`-th battle start (1-based) to the next one.
    std::vector<std::string> Lap(int lap, std::vector<std::uint64_t>* frames = nullptr) const {
        std::vector<std::string> lines;
        int starts = 0;
        for (std::size_t i = 0; i < journal.Lines().size(); ++i) {
            // Each lap starts two fights: the wave battle and the boss fight.
            if (journal.Lines()[i] == "BattleStart") ++starts;
            const int current = (starts + 1) / 2;
            if (current == lap) {
                lines.push_back(journal.Lines()[i]);
                if (frames) frames->push_back(journal.Frames()[i]);
            }
        }
        return lines;
    }
};

std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].rfind(prefix, 0) == 0) return i;
    }
    return lines.size();
}

TEST_F(SmallLevelBattle, TwoLapsPlayTheSameLevelAndPayEveryKill) {
    Start();
    ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Starts == 5; }, 60 * 120)) << Lines(journal.Lines());
    ASSERT_FALSE(world.BattleTask()->IsCompleted());
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());

    std::vector<std::uint64_t> frames;
    const std::vector<std::string> lap = Lap(1, &frames);
    SCOPED_TRACE(Lines(lap));
    // A wave enemy: the notice while it is still on the field, then its reward, then it leaves the
    // field; its body lies under the background for one second (60 frames) before its view goes back.
    struct WaveEnemy {
        const char* header;
        const char* reward;
        const char* layout;
    };
    for (const auto& [header, reward, layout] :
         {WaveEnemy{"Brawler", "enemy-melee", "MeleeEnemy"}, WaveEnemy{"Slinger", "enemy-ranged", "RangedEnemy"}}) {
        const std::size_t died = IndexOf(lap, std::string("EnemyDied ") + header);
        ASSERT_LT(died, lap.size()) << header;
        EXPECT_EQ(lap[died], std::string("EnemyDied ") + header + " on the field");
        EXPECT_EQ(lap[died + 1], std::string("Reward ") + reward);
        EXPECT_EQ(lap[died + 2], std::string("Removed ") + header);
        const std::size_t released = IndexOf(lap, std::string("Release ") + layout, died);
        ASSERT_LT(released, lap.size()) << header;
        EXPECT_EQ(lap[released], std::string("Release ") + layout + " under Background");
        EXPECT_EQ(frames[released] - frames[died], 60u) << header;
    }
    // The boss: its view goes back, it leaves the field, then its reward; no notice.
    const std::size_t bossReleased = IndexOf(lap, "Removed Warlord") - 1;
    EXPECT_EQ(lap[bossReleased].rfind("Release ", 0), 0u) << lap[bossReleased];
    EXPECT_EQ(lap[bossReleased + 2], "Reward boss");
    EXPECT_EQ(IndexOf(lap, "EnemyDied Warlord"), lap.size());
    // Each fight: its start, a hero, ... its end, then Clear takes the hero's view back and the
    // hero off the field.
    EXPECT_EQ(lap.front(), "BattleStart");
    EXPECT_EQ(std::count(lap.begin(), lap.end(), "BattleComplete"), 2);
    for (std::size_t complete = IndexOf(lap, "BattleComplete"); complete < lap.size();
         complete = IndexOf(lap, "BattleComplete", complete + 1)) {
        ASSERT_LT(complete + 2, lap.size());
        EXPECT_EQ(lap[complete + 1].rfind("Release ", 0), 0u) << lap[complete + 1];
        EXPECT_NE(lap[complete + 1].find("under Slot0"), std::string::npos) << lap[complete + 1];
        EXPECT_EQ(lap[complete + 2], "No hero");
    }
    // The next lap plays the same level again, step for step.
    EXPECT_EQ(Lines(Lap(2)), Lines(lap));

    // Kill rewards of both laps reach the save file: 2 x (1 + 2 + 10).
    EXPECT_EQ(world.Player()->Money().Currencies().At("soft")->CurrentAmount().ToString(), "26");
    EXPECT_NE(Read(saves.File("player-data")).find("\"soft\":26.0"), std::string::npos)
        << Read(saves.File("player-data"));
}

// The same two laps on another machine (scripts/test-arm64 runs this on x86-64 and 64-bit Arm):
// PELLMAR_JOURNAL_OUT names the file to write this machine's journal to, PELLMAR_JOURNAL_REFERENCE
// the one written elsewhere that it must equal, line for line and frame for frame.
TEST_F(SmallLevelBattle, TwoLapsKeepTheJournalWrittenOnAnotherMachine) {
    const char* out = std::getenv("PELLMAR_JOURNAL_OUT");
    const char* reference = std::getenv("PELLMAR_JOURNAL_REFERENCE");
    if (out == nullptr && reference == nullptr) GTEST_SKIP() << "no journal to write or compare";
    Start();
    ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Starts == 5; }, 60 * 120)) << Lines(journal.Lines());
    std::string text;
    for (int lap = 1; lap <= 2; ++lap) {
        std::vector<std::uint64_t> frames;
        const std::vector<std::string> lines = Lap(lap, &frames);
        for (std::size_t i = 0; i < lines.size(); ++i) text += std::to_string(frames[i]) + " " + lines[i] + "\n";
    }
    text += "save " + Read(saves.File("player-data")) + "\n";
    if (out != nullptr) {
        std::ofstream(out, std::ios::binary) << text;
    }
    if (reference != nullptr) {
        ASSERT_TRUE(std::filesystem::exists(reference)) << reference;
        EXPECT_EQ(text, Read(reference));
    }
}

TEST_F(SmallLevelBattle, TheLevelUpEffectFollowsTheHeroPlaysOnUpgradesAndWaitsAtTheRootBetweenFights) {
    Start();
    Battle& battle = world.Battle();
    ASSERT_TRUE(world.RunUntil([&] { return battle.Field()->Player().Value() != nullptr; }, 600));
    const auto hero = battle.Field()->Player().Value();
    EXPECT_EQ(battle.LevelUpVFX->GetTransform().Parent(), &hero->ViewLogic->UnitLayout().GetTransform());
    // A stat upgrade plays it at the hero's feet.
    battle.LevelUpVFX->GetTransform().SetLocalPosition({3.0f, 3.0f, 0.0f});
    world.Player()->TryApply(Pellmar::MetaGame::MoneyRewardItem("soft", Engine::Decimal::Parse("1000")));
    world.Player()->UpgradeStat(Pellmar::MetaGame::StatType::Attack);
    EXPECT_EQ(battle.LevelUpVFX->GetTransform().LocalPosition(), (Engine::Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(battle.LevelUpVFX->IsPlaying());
    // Between the fights (when Clear takes the hero off the field) it has no parent.
    std::vector<bool> atRootWhenHeroLeft;
    auto leaving = battle.Field()->Player().Subscribe([&](const std::shared_ptr<GameFieldUnit>& unit) {
        if (!unit) atRootWhenHeroLeft.push_back(battle.LevelUpVFX->GetTransform().Parent() == nullptr);
    });
    ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Completions == 2; }, 60 * 60));
    world.Step();
    EXPECT_EQ(atRootWhenHeroLeft, (std::vector<bool>{true, true}));
    // The boss fight's fresh hero took it along.
    EXPECT_NE(battle.LevelUpVFX->GetTransform().Parent(), nullptr);
}

TEST_F(SmallLevelBattle, AFailingNoticeOrRewardStillTakesTheBodyOffTheField) {
    Engine::Log::Capture log;
    auto configs = BattleWorld::SmallLevel(1);
    configs->Enemies[0].RewardForKill = "no-such-reward";
    Start(configs);
    // After the journal's handler, so the notice is written before this one fails.
    world.Battle().EnemyDied().Add([](std::shared_ptr<GameFieldUnit>) { throw Engine::Exception("the coins broke"); });
    ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Starts == 3; }, 60 * 60)) << Lines(journal.Lines());
    const std::vector<std::string> lap = Lap(1);
    const std::size_t died = IndexOf(lap, "EnemyDied Brawler");
    ASSERT_LT(died + 3, lap.size()) << Lines(lap);
    EXPECT_EQ(lap[died + 1], "Reward no-such-reward");
    EXPECT_EQ(lap[died + 2], "Removed Brawler");
    EXPECT_EQ(lap[IndexOf(lap, "Release MeleeEnemy", died)], "Release MeleeEnemy under Background") << Lines(lap);
    EXPECT_TRUE(log.Contains("An EnemyDied handler failed: the coins broke", Engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("The kill reward 'no-such-reward' could not be paid", Engine::LogLevel::Error));
    // The wave ended, the boss fight followed and the next lap began.
    EXPECT_FALSE(world.BattleTask()->IsCompleted());
    EXPECT_EQ(lap.back(), "No hero");
}

// Editor data at the edges: the body still goes back to the pool, and the boss's reward fails
// the way a wave enemy's does.
TEST_F(SmallLevelBattle, ANegativeCorpseDelayAndABossRewardNamingNothingKeepTheLevelGoing) {
    Engine::Log::Capture log;
    auto configs = BattleWorld::SmallLevel(1);
    configs->Enemies[2].RewardForKill = "no-such-reward";
    world.Battle().DeadEnemiesDestroyingDelay = -1.0f;
    Start(configs);
    ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Starts == 3; }, 60 * 60)) << Lines(journal.Lines());
    std::vector<std::uint64_t> frames;
    const std::vector<std::string> lap = Lap(1, &frames);
    const std::size_t died = IndexOf(lap, "EnemyDied Brawler");
    const std::size_t released = IndexOf(lap, "Release MeleeEnemy", died);
    ASSERT_LT(released, lap.size()) << Lines(lap);
    EXPECT_LE(frames[released] - frames[died], 1u);
    EXPECT_TRUE(log.Contains("The kill reward 'no-such-reward' could not be paid", Engine::LogLevel::Error));
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
    EXPECT_FALSE(world.BattleTask()->IsCompleted());
}

TEST_F(SmallLevelBattle, AnEnemyKilledBeforeItsApproachIsHandledAndLiesWhereItFell) {
    Start();
    auto* field = world.Battle().Field();
    ASSERT_TRUE(world.RunUntil([&] { return field->Enemies().Count() == 2; }, 600));
    // Still off the field's right edge, the scene about to move: kill the second one.
    const auto victim = field->Enemies().At(1);
    Engine::Transform& body = victim->ViewLogic->UnitLayout().GetTransform();
    victim->ViewModel->ReceiveDamage(1000.0f);
    world.Step();
    EXPECT_FALSE(field->Enemies().Contains(victim));
    EXPECT_EQ(body.Parent(), &world.Battle().Background->GetTransform());
    // The wave's later steps still reach it, but a dead unit does not walk to its slot: through
    // the scene move and the approach (after its hit's shake has settled) it only scrolls away
    // with the background, as dead bodies do.
    world.Step(35);
    const float backgroundBefore = world.Battle().Background->GetTransform().Position().X;
    const float bodyBefore = body.Position().X;
    world.Step(60);
    const float scrolled = world.Battle().Background->GetTransform().Position().X - backgroundBefore;
    EXPECT_NEAR(body.Position().X - bodyBefore, scrolled, 1e-3f);
    // The wave ends once the other one falls.
    ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Completions == 1; }, 60 * 30));
    EXPECT_EQ(journal.Count("Reward enemy-ranged"), 1u);
}

TEST_F(SmallLevelBattle, TheHeroIsNeverWatched) {
    Start();
    auto* field = world.Battle().Field();
    ASSERT_TRUE(world.RunUntil([&] { return field->Enemies().Count() == 2; }, 600));
    const auto hero = field->Player().Value();
    hero->ViewModel->ReceiveDamage(1000.0f);
    const std::size_t lines = journal.Lines().size();
    world.Step(60 * 10);
    // Nothing reacts: the hero stays on the field, dead, and the wave waits for its enemies.
    EXPECT_EQ(field->Player().Value(), hero);
    EXPECT_EQ(field->Enemies().Count(), 2u);
    EXPECT_EQ(journal.Lines().size(), lines) << Lines(journal.Lines());
    EXPECT_FALSE(world.BattleTask()->IsCompleted());
}

TEST_F(SmallLevelBattle, ABattleDestroyedMidFightStopsEverythingItStarted) {
    Start();
    auto* field = world.Battle().Field();
    ASSERT_TRUE(world.RunUntil([&] { return field->Enemies().Count() == 2; }, 600));
    world.Step(90);  // the scene has moved and the enemies walk in
    world.Scene().Destroy(world.Battle().GetGameObject());
    world.Step(120);
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
    // Nothing it started is still waiting: its loop, the watches and the units' loops have ended.
    EXPECT_EQ(world.Scheduler().WaitingCount(), 0u);
}

// The level as shipped: a fresh hero of a new player wins every wave and the boss.
TEST(ShippedBattle, AFreshHeroWinsTheWholeLevel) {
    Support::TempFolder saves;
    BattleWorld world(saves.Path(), 1.0f / 30.0f);
    world.Start();
    ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Completions == 2; }, 30 * 150))
        << Lines(world.Journal().Lines());
    EXPECT_EQ(world.Journal().Count("Reward boss"), 1u);
    EXPECT_EQ(world.Journal().Count("Reward enemy-melee"), 4u);
    EXPECT_EQ(world.Journal().Count("Reward enemy-ranged"), 2u);
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
}

TEST(BattleLevelData, AMissingConfigOrSlotFailsTheFightNamingIt) {
    struct Case {
        const char* name;
        std::function<void(Pellmar::Video::ConfigBundle&)> change;
        bool removeBossSlot;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"wave enemy", [](auto& c) { c.Level.Waves->at(0).EnemySlotPairs[0].EnemyId = "ghost"; }, false,
         "The config bundle has no enemy config with id: ghost"},
        {"wave slot", [](auto& c) { c.Level.Waves->at(0).EnemySlotPairs[0].SlotId = "9"; }, false,
         "The enemies' party has no slot with id: 9"},
        {"boss", [](auto& c) { c.Level.BossFight->EnemyId = "ghost-boss"; }, false,
         "The config bundle has no enemy config with id: ghost-boss"},
        {"boss slot", [](auto& c) { c.Level.Waves->clear(); }, true, "The enemies' party has no slot with id: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Support::TempFolder saves;
        BattleWorld world(saves.Path());
        auto configs = BattleWorld::SmallLevel();
        c.change(*configs);
        world.Battle().Bundle = world.BundleWith(configs);
        if (c.removeBossSlot) {
            for (auto* slot : world.Battle()
                                  .EnemiesPartyLayout->GetGameObject()
                                  .GetComponentsInChildren<Pellmar::GamePlay::Slot>()) {
                if (slot->Id() == "0") world.Scene().Destroy(slot->GetGameObject());
            }
            world.Step();
        }
        world.Start();
        ASSERT_TRUE(world.RunUntil([&] { return world.BattleTask()->IsCompleted(); }, 600));
        ASSERT_TRUE(world.BattleTask()->IsFaulted());
        EXPECT_EQ(FailureOf(*world.BattleTask()), c.message);
    }
}

// A hundred laps on the real pool: after the first lap every lap starts with the same number
// of scene objects, waiting flows and pooled instances.
TEST(BattleSoak, AHundredLapsLeaveNothingBehind) {
    Support::TempFolder saves;
    BattleWorld world(saves.Path(), 0.05f);
    world.Battle().Bundle = world.BundleWith(BattleWorld::SmallLevel());
    world.Journal().Enabled = false;
    Engine::Log::Capture log;
    world.Start();

    struct Level {
        std::size_t objects;
        std::size_t flows;
        std::vector<Orvelt::Pooling::KeyCapacityPair> available;
        std::vector<Orvelt::Pooling::KeyCapacityPair> tracked;
    };
    auto measure = [&] {
        const Orvelt::Pooling::PoolInfo info = world.Pool().PoolInfo();
        return Level{world.SceneObjectCount(), world.Scheduler().WaitingCount(), info.AvailableObjectsStatistic,
                     info.TrackedObjectsStatistic};
    };
    // Laps start with the wave battle: starts 1, 3, 5, ...
    ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Starts == 3; }, 20 * 120));
    const Level baseline = measure();
    for (int lap = 3; lap <= 101; ++lap) {
        ASSERT_TRUE(world.RunUntil([&] { return world.AbilityRunner().Starts == 2 * lap - 1; }, 20 * 120)) << lap;
        if (lap % 33 == 0 || lap == 101) {
            const Level now = measure();
            EXPECT_EQ(now.objects, baseline.objects) << lap;
            EXPECT_EQ(now.flows, baseline.flows) << lap;
            EXPECT_EQ(now.available, baseline.available) << lap;
            EXPECT_EQ(now.tracked, baseline.tracked) << lap;
        }
    }
    EXPECT_EQ(world.Battle().Background->Tiles().size(), 3u);
    EXPECT_TRUE(world.Scheduler().UnobservedFailures().empty());
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.Level, Engine::LogLevel::Error) << entry.Message;
}

}  // namespace
