/*
 * Runs the player model through whole sessions: restore from a save file, change something, and
 * compare the file that results. The restore tests write a save and then call Start, which either
 * yields a player or throws a refusal that leaves the save alone. The update tests start a player,
 * subscribe to its values and events, and check the order of notifications, money and saves for
 * rewards, stat upgrades and tokens. RecordingProvider waits for every write, so reading the file
 * right after an update is reliable. Amounts are compared as text because "5" and "5.0" differ
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "framework/metacore/RecordRefusedException.h"
#include "game/metagame/GachaService.h"
#include "tests/game/metagame/MetaGameFixture.h"

using namespace MetaGameTesting;
using Engine::Decimal;
using Pellmar::MetaGame::MoneyChangedEventArgs;
using Pellmar::MetaGame::Player;
using Pellmar::MetaGame::StatType;

namespace {

// The order matters: TempFolder needs the running Runtime, and the data path is set before the
// game is built. The game is built but not started, which leaves each test free to write a save
// first.
struct PlayerFixture : ::testing::Test {
    Engine::Runtime runtime;
    TempFolder folder;
    MetaGame game;
};

using PlayerRestore = PlayerFixture;
using PlayerUpdates = PlayerFixture;

// Gives entries such as "attack@1" in the player's own order, so one comparison covers which stats
// exist, their levels and their order.
std::vector<std::string> StatIds(const Player& player) {
    std::vector<std::string> ids;
    for (const auto& stat : player.Stats()) {
        ids.push_back(Pellmar::MetaGame::ToStringId(stat->Type()) + "@" + std::to_string(stat->StatLevel().Value()));
    }
    return ids;
}

// 10 soft, kamikaze bots at level 2, and upgrade tokens for it and for a shell not acquired yet.
std::string WithUpgradeTokens() {
    // Applied to this player, the tokens take kamikaze_bots from level 2 to 5 and acquire
    // explosive_shell at level 1.
    return std::string("{") + SixStats +
           R"(,"money":{"soft":10},"acquired_properties":[{"id":"kamikaze_bots","value":2}],)"
           R"("ability_upgrade_tokens":[{"id":"kamikaze_bots","value":3},{"id":"explosive_shell","value":1}]})";
}

}  // namespace

TEST_F(PlayerRestore, FirstRunStartsFromTheDefaultRecordAndWritesNothing) {
    const Player& player = game.Start();
    EXPECT_EQ(StatIds(player),
              (std::vector<std::string>{"attack@1", "hit_points@1", "attack_speed@1", "critical_hit_damage@1",
                                        "critical_hit_chance@1", "hit_points_recovery@1"}));
    // At level 1 no step is added, so the six values are the base values of the config.
    EXPECT_EQ(player.Attack(), 10.0f);
    EXPECT_EQ(player.HitPoints(), 100.0f);
    EXPECT_EQ(player.AttackSpeed(), 1.0f);
    EXPECT_EQ(player.CriticalHitChance(), 5.0f);
    EXPECT_EQ(player.CriticalHitDamage(), 50.0f);
    EXPECT_EQ(player.HitPointsRecovery(), 1.0f);
    EXPECT_EQ(player.Header(), "");
    EXPECT_EQ(player.Money().ToString(), " Currency. Id: soft,amount: 0. soft Currency. Id: hard,amount: 0. hard");
    EXPECT_EQ(player.Id(), "default-id");
    // Restoring alone writes nothing; the file appears with the first change.
    EXPECT_FALSE(std::filesystem::exists(folder.SaveFile()));
    EXPECT_EQ(game.Provider->Saves, 0);

    // Paying 1 soft makes the first save, which holds the complete default record and not just the
    // money. The amount is "1" in memory and is written as 1.0.
    game.Rewards->ApplyReward("one");
    EXPECT_EQ(ReadFile(folder.SaveFile()), std::string(FirstRewardFile));
}

TEST_F(PlayerRestore, RestoresTheFileAndWritesItBackInItsOrder) {
    WriteFile(
        folder.SaveFile(),
        R"({"id":"custom","money":{"soft":5.0,"gems":1.25},"stats_levels":[{"id":"hit_points","value":3},)"
        R"({"id":"attack","value":2},{"id":"HitPoints","value":4},{"id":"hit_points_recovery","value":1},)"
        R"({"id":"critical_hit_chance","value":1},{"id":"critical_hit_damage","value":1},{"id":"attack_speed","value":3}],)"
        R"("acquired_properties":[{"id":"kamikaze_bots","value":2},)"
        R"({"id":"kamikaze_bots","value":3}],"equipped_abilities":{"0":null},"ability_upgrade_tokens":[{"id":"explosive_shell","value":1},)"
        R"({"id":"explosive_shell","value":7}],"unknown":[1,2]})");
    Player& player = game.Start();
    EXPECT_EQ(player.Id(), "custom");
    // The second "hit_points" entry sets the level of the stat the first one made.
    EXPECT_EQ(StatIds(player),
              (std::vector<std::string>{"hit_points@4", "attack@2", "hit_points_recovery@1", "critical_hit_chance@1",
                                        "critical_hit_damage@1", "attack_speed@3"}));
    // Level 4 gives 100 + 10 * 3 = 130, and attack at level 2 gives 10 + 2 = 12.
    EXPECT_EQ(player.HitPoints(), 130.0f);
    EXPECT_EQ(player.Attack(), 12.0f);
    EXPECT_EQ(Soft(player), "5.0");
    // For repeated ids the last entry wins: level 3 here, and 7 token levels below rather than 1 +
    // 7 = 8.
    EXPECT_EQ(player.AcquiredAbilities().At("kamikaze_bots")->Level().Value(), 3);
    EXPECT_EQ(player.AbilityUpgradeTokens().At("explosive_shell")->LevelsCount(), 7);
    EXPECT_EQ(game.Provider->Saves, 0);

    game.Rewards->ApplyReward("one");
    // Stats, money, acquired abilities and tokens come from the player, with repeated entries
    // merged and the file's order kept. The id and the equipped abilities are the same fixed
    // values as in the default record, and the "unknown" member is gone.
    EXPECT_EQ(
        ReadFile(folder.SaveFile()),
        std::string(
            R"({"stats_levels":[{"id":"hit_points","value":4},{"id":"attack","value":2},)"
            R"({"id":"hit_points_recovery","value":1},{"id":"critical_hit_chance","value":1},)"
            R"({"id":"critical_hit_damage","value":1},{"id":"attack_speed","value":3}],)"
            R"("money":{"soft":6.0,"gems":1.25},"acquired_properties":[{"id":"kamikaze_bots","value":3}],)"
            R"("equipped_abilities":{"0":"explosive_shell","1":"molotov_cocktail","2":"kamikaze_bots","3":"lightning_strike","4":null,"5":null},)"
            R"("ability_upgrade_tokens":[{"id":"explosive_shell","value":7}],"id":"default-id"})"));
}

// Stats and a "soft" amount are required, as the failure cases further down show; the other
// members may be absent. A missing "hard" is not filled in, so the wallet holds one currency.
TEST_F(PlayerRestore, MissingOptionalMembersGiveEmptyParts) {
    WriteFile(folder.SaveFile(), std::string("{") + SixStats + R"(,"money":{"soft":2.0}})");
    const Player& player = game.Start();
    EXPECT_EQ(player.Stats().size(), 6u);
    EXPECT_EQ(player.Money().Currencies().Count(), 1u);
    EXPECT_EQ(Soft(player), "2.0");
    EXPECT_EQ(player.AcquiredAbilities().Count(), 0u);
    EXPECT_EQ(player.AbilityUpgradeTokens().Count(), 0u);
}

// Every bad save stops the restore with one kind of failure, naming the file and what is wrong
// with it, and leaves the file exactly as it was.
TEST(PlayerRestoreFailures, BadSaveFilesStopStartUpAndStayUntouched) {
    struct Case {
        const char* Name;
        std::string Text;
        std::string Reason;  // part of the message, after the file's path
    };
    // Many rows break more than one rule, and Reason pins which one is reported. With empty
    // "stats_levels" and a soft amount of -1.0 it is the amount, so the search for missing stats
    // comes after the checks on single entries. The oversized row is a valid record followed by
    // 1048576 spaces, so nothing but its size can cause the refusal.
    const std::vector<Case> cases = {
        {"empty", "", "Not valid JSON"},
        {"truncated", std::string(FirstRewardFile).substr(0, 120), "Not valid JSON"},
        {"not JSON", "player data", "Not valid JSON"},
        {"an array", "[1,2]", "expected an object"},
        {"null", "null", "expected an object"},
        {"no stats_levels", "{}", R"(it has no stat levels ("stats_levels"))"},
        {"stats_levels null", R"({"stats_levels":null})", R"(it has no stat levels ("stats_levels"))"},
        {"stats_levels of the wrong kind", R"({"stats_levels":{"attack":1}})", "$.stats_levels"},
        {"unknown stat id", R"({"stats_levels":[{"id":"hit-points","value":1}]})",
         R"(it names an unknown stat "hit-points")"},
        {"stat id in a form the game never writes", R"({"stats_levels":[{"id":"HIT_POINTS","value":1}]})",
         R"(it writes the stat "hit_points" as "HIT_POINTS")"},
        {"level not an integer", R"({"stats_levels":[{"id":"attack","value":1.5}]})", "$.stats_levels[0].value"},
        {"negative amount", R"({"stats_levels":[],"money":{"soft":-1.0}})",
         R"(its "soft" amount is below zero (-1.0))"},
        {"negative amount of another currency", std::string("{") + SixStats + R"(,"money":{"soft":1,"gems":-0.5}})",
         R"(its "gems" amount is below zero (-0.5))"},
        {"amount too large", R"({"stats_levels":[],"money":{"soft":79228162514264337593543950336.0}})", "$.money.soft"},
        {"amount with an exponent too large", R"({"stats_levels":[],"money":{"soft":1e30}})", "$.money.soft"},
        {"amount as a string", R"({"stats_levels":[],"money":{"soft":"5"}})", "$.money.soft"},
        {"unknown acquired ability", R"({"stats_levels":[],"acquired_properties":[{"id":"fireball","value":1}]})",
         R"(it names an unknown ability "fireball")"},
        {"acquired id that names no ability type",
         R"({"stats_levels":[],"acquired_properties":[{"id":"not_an_ability","value":1}]})",
         R"(it names an unknown ability "not_an_ability")"},
        // Taken, each of these would start and fail later, or be written back unreadable.
        {"a stat missing",
         R"({"stats_levels":[{"id":"attack","value":1},{"id":"hit_points","value":1},)"
         R"({"id":"attack_speed","value":1},{"id":"critical_hit_damage","value":1},)"
         R"({"id":"critical_hit_chance","value":1}],"money":{"soft":1.0}})",
         R"(it has no level for the stat "hit_points_recovery")"},
        {"no soft amount", std::string("{") + SixStats + R"(,"money":{"hard":0.0}})", R"(it has no "soft" amount)"},
        {"no money", std::string("{") + SixStats + "}", R"(it has no "soft" amount)"},
        {"money null", std::string("{") + SixStats + R"(,"money":null})", R"(it has no "soft" amount)"},
        {"token naming no ability",
         std::string("{") + SixStats + R"(,"money":{"soft":1},"ability_upgrade_tokens":[{"id":"fireball","value":1}]})",
         R"(it names an unknown ability "fireball")"},
        {"token naming no ability type",
         std::string("{") + SixStats +
             R"(,"money":{"soft":1},"ability_upgrade_tokens":[{"id":"not_an_ability","value":1}]})",
         R"(it names an unknown ability "not_an_ability")"},
        {"lone surrogate in a currency id", std::string("{") + SixStats + R"(,"money":{"\udc00":1.0}})",
         "a lone surrogate escape in a string"},
        {"lone surrogate in a token id",
         std::string("{") + SixStats + R"(,"ability_upgrade_tokens":[{"id":"\udc00","value":1}]})",
         "a lone surrogate escape in a string"},
        {"lowest level", R"({"stats_levels":[{"id":"attack","value":-2147483648}]})",
         R"(its stat "attack" is at level -2147483648, but levels start at 1)"},
        {"level 0", R"({"stats_levels":[{"id":"hit_points","value":0}]})",
         R"(its stat "hit_points" is at level 0, but levels start at 1)"},
        {"larger than a save can be", FirstRewardFile + std::string(1024 * 1024, ' '),
         "it is " + std::to_string(std::string(FirstRewardFile).size() + 1024 * 1024) +
             " bytes long, more than a save can be (1048576 bytes)"},
        {"lowest level of a repeated stat",
         R"({"stats_levels":[{"id":"attack","value":1},{"id":"attack","value":-2147483648}]})",
         R"(its stat "attack" is at level -2147483648, but levels start at 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Built anew for each case and in this order, so no case sees the data path, the player or
        // the save of the one before.
        Engine::Runtime runtime;
        TempFolder folder;
        MetaGame game;
        // Has to be in place before Start, which is what reads it.
        WriteFile(folder.SaveFile(), c.Text);
        try {
            game.Start();
            ADD_FAILURE() << "no failure";
        } catch (const Orvelt::MetaCore::SaveRefusedException& error) {
            const std::string message = error.what();
            // The message must begin with this exact text, path included. The reason is only
            // searched for, since a parser's message may carry more detail around it.
            EXPECT_TRUE(message.starts_with("Can't read the save file " + folder.SaveFile().string() + ": "))
                << message;
            EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
            EXPECT_EQ(error.Path(), folder.SaveFile().string());
        } catch (const std::exception& error) {
            // Any other exception type is reported as a failure of this one case, and the loop
            // goes on to the next.
            ADD_FAILURE() << "not a save refusal: " << error.what();
        }
        // The comparison is byte for byte, so even a rewrite of the same data in another layout
        // would be noticed.
        EXPECT_EQ(ReadFile(folder.SaveFile()), c.Text);
        EXPECT_EQ(game.Provider->Saves, 0);
    }
}

// A folder or a pipe where the save should be is not "no save": a fresh player would start and
// every save after it fail. The start is refused as for a damaged file, and nothing is touched.
TEST(PlayerRestoreFailures, ASavePathThatIsNotAFileStopsStartUp) {
    struct Case {
        const char* Name;
        // Puts the obstacle at the save path. A plain function pointer is enough because the
        // lambdas in the table capture nothing. An ASSERT inside one of them leaves that lambda,
        // not the test.
        void (*Make)(const std::filesystem::path& path);
        const char* Reason;
    };
    const Case cases[] = {
        {"a folder",
         [](const std::filesystem::path& path) {
             std::filesystem::create_directory(path);
             // Makes the folder non-empty, so a plain remove of the path could not clear it away.
             WriteFile(path / "inside", "kept");
         },
         "it is a folder, not a file"},
        {"a named pipe", [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "it is a named pipe, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Runtime runtime;
        TempFolder folder;
        MetaGame game;
        c.Make(folder.SaveFile());
        // Looks at the type without opening the path: opening a named pipe for reading would wait
        // for a writer. It does not follow links either, so it describes what stands at the path
        // itself.
        const auto type = std::filesystem::symlink_status(folder.SaveFile()).type();
        try {
            game.Start();
            ADD_FAILURE() << "started";
        } catch (const Orvelt::MetaCore::SaveRefusedException& error) {
            // The whole message is fixed here, whereas the damaged files above are matched by a
            // part of it.
            EXPECT_EQ(std::string(error.what()),
                      "Can't read the save file " + folder.SaveFile().string() + ": " + c.Reason);
        }
        EXPECT_EQ(std::filesystem::symlink_status(folder.SaveFile()).type(), type);
        EXPECT_EQ(game.Provider->Saves, 0);
    }
}

TEST_F(PlayerRestore, ASaveReachedThroughALinkIsRestored) {
    // The link stands at the save path and its target is an ordinary file under another name. What
    // counts is what the path leads to, so this is not refused as the folder and the pipe are.
    const std::filesystem::path elsewhere = folder.Path() / "elsewhere";
    WriteFile(elsewhere, FirstRewardFile);
    std::filesystem::create_symlink(elsewhere, folder.SaveFile());
    EXPECT_EQ(Soft(game.Start()), "1.0");
}

// An id of any length may stand in a save; the refusal quotes an excerpt of it.
TEST(PlayerRestoreFailures, RefusalsQuoteOnlyAnExcerptOfAHugeId) {
    // Half a million characters stay below the 1048576 bytes a save may have, so the id is what
    // gets refused and not the file's size.
    const std::string huge(500 * 1000, 'q');
    // Underscores are dropped before the match: this one parses as "hit_points".
    const std::string hugeHitPoints = "hit" + std::string(500 * 1000, '_') + "points";
    const std::string cases[] = {
        R"({"stats_levels":[{"id":")" + huge + R"(","value":1}]})",
        R"({"stats_levels":[{"id":")" + hugeHitPoints + R"(","value":1}]})",
        std::string("{") + SixStats + R"(,"money":{"soft":1.0},"acquired_properties":[{"id":")" + huge +
            R"(","value":1}]})",
        std::string("{") + SixStats + R"(,"money":{"soft":1.0},"ability_upgrade_tokens":[{"id":")" + huge +
            R"(","value":1}]})",
    };
    for (const std::string& text : cases) {
        // Only the start of the text goes into the trace, or a failure would print half a
        // megabyte.
        SCOPED_TRACE(text.substr(0, 60));
        Engine::Runtime runtime;
        TempFolder folder;
        MetaGame game;
        WriteFile(folder.SaveFile(), text);
        try {
            game.Start();
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& error) {
            const std::string message = error.what();
            // The limit covers the whole message, including the path of the temporary folder.
            EXPECT_LT(message.size(), 600u) << message.substr(0, 600);
            // The bytes are an ellipsis in UTF-8, and the excerpt's length note follows it. The
            // ids have 500000 and 3 + 500000 + 6 = 500009 characters, so "(5000" fits both.
            EXPECT_NE(message.find("\xE2\x80\xA6 (5000"), std::string::npos) << message.substr(0, 600);
        }
    }
}

TEST_F(PlayerUpdates, AKillRewardNotifiesTheAmountThenChangedThenWritesTheFile) {
    Player& player = game.Start();
    std::vector<std::string> effects;
    // From here on the provider adds "saved" to the same list as the subscribers, which makes the
    // order between events and the write visible.
    game.Provider->Effects = &effects;
    auto amount = player.Money().Currencies().At("soft")->Amount().Subscribe(
        [&](const Decimal& value) { effects.push_back("soft=" + value.ToString()); });
    player.Money().Changed().Add([&](const MoneyChangedEventArgs& args) {
        effects.push_back("changed +" + args.Added.Currencies().At("soft")->CurrentAmount().ToString());
    });
    // Drops what subscribing delivered, so the list begins with the reward.
    effects.clear();

    game.Rewards->ApplyReward("kill");
    // Subscribers to the amount hear first, then those of Changed, and the file is written last,
    // so a save holds what the listeners were told.
    EXPECT_EQ(effects, (std::vector<std::string>{"soft=5", "changed +5", "saved"}));
    EXPECT_EQ(Soft(player), "5");
    const auto saved = ReadFile(folder.SaveFile());
    ASSERT_TRUE(saved);
    // Memory holds "5" while the file holds 5.0: a whole amount is written with one decimal place.
    EXPECT_NE(saved->find(R"("money":{"soft":5.0,"hard":0.0})"), std::string::npos);
}

TEST_F(PlayerUpdates, AStatUpgradeSpendsExactlyItsPriceInOrder) {
    WriteFile(folder.SaveFile(), std::string("{") + SixStats + R"(,"money":{"soft":4.99}})");
    Player& player = game.Start();
    std::vector<std::string> effects;
    game.Provider->Effects = &effects;
    auto amount = player.Money().Currencies().At("soft")->Amount().Subscribe(
        [&](const Decimal& value) { effects.push_back("soft=" + value.ToString()); });
    player.Money().Changed().Add([&](const MoneyChangedEventArgs&) { effects.push_back("changed"); });
    const auto& attack = *player.Stats().front();
    auto level =
        attack.StatLevel().Subscribe([&](const int& value) { effects.push_back("level=" + std::to_string(value)); });
    auto value = attack.StatValue().Subscribe([&](const float& v) { effects.push_back("value=" + std::to_string(v)); });
    player.StatUpgraded().Add([&] { effects.push_back("upgraded"); });
    effects.clear();
    const auto before = ReadFile(folder.SaveFile());

    player.UpgradeStat(StatType::Attack);  // 4.99 does not cover 5
    // A refused upgrade is silent: no notification, no level change and no save.
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(ReadFile(folder.SaveFile()), before);

    // 4.99 + 0.01 gives 5.00, exactly the price and with two decimal places. This reward causes
    // effects and a save of its own, hence the clear before the upgrade.
    player.TryApply(Pellmar::MetaGame::MoneyRewardItem("soft", Decimal::Parse("0.01")));
    EXPECT_EQ(Soft(player), "5.00");
    effects.clear();
    player.UpgradeStat(StatType::Attack);
    // The money is taken before the level rises. The new value is 10 + 2 * 1 = 12, and the save
    // comes after "upgraded", so it holds both the spent money and the new level.
    EXPECT_EQ(effects,
              (std::vector<std::string>{"soft=0.00", "changed", "level=2", "value=12.000000", "upgraded", "saved"}));
    EXPECT_NE(ReadFile(folder.SaveFile())
                  ->find(R"({"stats_levels":[{"id":"attack","value":2},{"id":"hit_points","value":1},)"),
              std::string::npos);
    // An amount with two decimal places keeps them in the file, even at zero.
    EXPECT_NE(ReadFile(folder.SaveFile())->find(R"("money":{"soft":0.00})"), std::string::npos);
}

// One more level would overflow: the upgrade is refused before anything is spent.
TEST_F(PlayerUpdates, AStatAtTheHighestLevelIsNotUpgraded) {
    std::string text = std::string("{") + SixStats + R"(,"money":{"soft":10.0}})";
    // Replaces the first "value":1, which is attack's; 9 is the length of that text. The new level
    // is the largest a 32-bit int can hold.
    text.replace(text.find(R"("value":1)"), 9, R"("value":2147483647)");
    WriteFile(folder.SaveFile(), text);
    Player& player = game.Start();
    // Written as the same float formula because a float can't hold these numbers exactly:
    // 2147483646.0f is stored as 2147483648.
    EXPECT_EQ(player.Attack(), 10.0f + 2.0f * 2147483646.0f);
    player.UpgradeStat(StatType::Attack);
    EXPECT_EQ(player.Stats().front()->StatLevel().Value(), 2147483647);
    EXPECT_EQ(Soft(player), "10.0");
    EXPECT_EQ(game.Provider->Saves, 0);
    // The refusal concerns one stat alone: hit points still upgrade, and 10.0 - 5 leaves 5.0.
    player.UpgradeStat(StatType::HitPoints);
    EXPECT_EQ(Soft(player), "5.0");
}

TEST_F(PlayerUpdates, MoneyKeepsItsScaleAcrossARestart) {
    {
        Player& player = game.Start();
        game.Rewards->ApplyReward("kill");
        EXPECT_EQ(Soft(player), "5");
    }
    // A second game over the same runtime and folder plays the restart. The save is complete by
    // now, since the provider waited for it.
    MetaGame restarted;
    Player& player = restarted.Start();
    // The 5 was written as 5.0 and is read back with that decimal place, so the next sum is 5.0 +
    // 5 = 10.0.
    EXPECT_EQ(Soft(player), "5.0");
    restarted.Rewards->ApplyReward("kill");
    EXPECT_EQ(Soft(player), "10.0");
}

TEST_F(PlayerUpdates, RewardsApplyEachItemAndWriteOncePerTakenItem) {
    Player& player = game.Start();
    game.Rewards->ApplyReward("two-items");
    EXPECT_EQ(Soft(player), "3");
    EXPECT_EQ(player.Money().Currencies().At("hard")->CurrentAmount(), Decimal(1));
    // Each item is applied and saved by itself, so two items make two writes.
    EXPECT_EQ(game.Provider->Saves, 2);

    game.Rewards->ApplyReward("nothing");
    EXPECT_EQ(game.Provider->Saves, 2);
    game.Rewards->ApplyReward("zero");
    // Adding 0 leaves the amount as it is, but the item was taken, and a taken item causes a
    // write.
    EXPECT_EQ(game.Provider->Saves, 3);

    struct Case {
        const char* Id;
        const char* Message;
    };
    // Each time: a record that can't be made into a reward is never kept as one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The four ids fail at different points: no such record, an unknown item type, an amount
        // below zero, and a record without "items". The second round must give the same messages
        // as the first.
        for (const Case& c : {Case{"missing", "Can't find instance with id: missing"},
                              Case{"gold", "Can't parse stringId: gold to enum of type Pellmar.Configs.RewardType"},
                              Case{"negative", "Can't create currency with amount below zero."},
                              Case{"no-items", "Reward with id: no-items has no \"items\"."}}) {
            try {
                game.Rewards->ApplyReward(c.Id);
                ADD_FAILURE() << c.Id;
            } catch (const Engine::Exception& error) {
                EXPECT_STREQ(error.what(), c.Message);
            }
        }
    }
    // Items are all made before any is applied, so a bad second item pays nothing.
    EXPECT_EQ(Soft(player), "3");
    EXPECT_EQ(game.Provider->Saves, 3);

    // Token items find no applier and are dropped.
    game.Rewards->ApplyReward({std::make_shared<Pellmar::MetaGame::UpgradeToken>("explosive_shell", 2)});
    // A dropped item is no error and causes no write, so the count stays at 3.
    EXPECT_EQ(game.Provider->Saves, 3);

    // The same reward pays again; a reloaded table pays from the next call on.
    game.Rewards->ApplyReward("two-items");
    EXPECT_EQ(Soft(player), "6");
    // Replaces the reward table while the game runs, through the interface that takes raw data.
    // The service must use the new record although it has already paid the old "two-items" twice.
    static_cast<Orvelt::MetaCore::IStaticDataRepository&>(*game.Locator->Get<Pellmar::Configs::RewardsRepository>())
        .ApplyRawData(R"([{"items":[{"type":"hard","count":4}],"id":"two-items"}])");
    game.Rewards->ApplyReward("two-items");
    EXPECT_EQ(Soft(player), "6");
    // The old reward paid hard 1 twice and the new one pays 4, which gives 6. Soft stays at 6
    // because the new record has no soft item.
    EXPECT_EQ(player.Money().Currencies().At("hard")->CurrentAmount(), Decimal(6));
}

TEST_F(PlayerUpdates, AFailedWriteIsLoggedAndTheNextUpdateWritesEverything) {
    Player& player = game.Start();
    // A directory where the save file belongs makes the replace fail.
    std::filesystem::create_directory(folder.SaveFile());
    Engine::Log::Capture log;
    game.Rewards->ApplyReward("kill");
    // The reward counts in memory even though its write fails.
    EXPECT_EQ(Soft(player), "5");
    EXPECT_TRUE(log.Contains("player-data", Engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains(folder.SaveFile().string(), Engine::LogLevel::Error));
    ASSERT_FALSE(log.Entries().empty());
    // The provider compares the writer's failure count before and after, so the failed write is
    // not counted as a save.
    EXPECT_EQ(game.Provider->Saves, 0);

    // The folder is empty, so a plain remove clears the path for the next write.
    std::filesystem::remove(folder.SaveFile());
    game.Rewards->ApplyReward("one");
    // Each save is a complete record, so the 5 that failed to reach the disk arrives with the next
    // reward: 5 + 1 = 6.
    EXPECT_NE(ReadFile(folder.SaveFile())->find(R"("money":{"soft":6.0,"hard":0.0})"), std::string::npos);

    // A vanished folder fails the same way, and the flow still completes.
    const std::filesystem::path gone = folder.Path() / "gone";
    auto& files = runtime.Service<Engine::Files>();
    files.SetPersistentDataPath(gone.string());
    files.PersistentDataPath();
    // Removed after the path has been set and asked for, so the next save has no folder to write
    // into.
    std::filesystem::remove_all(gone);
    log.Clear();
    game.Rewards->ApplyReward("one");
    // 6 + 1 = 7: the money is again applied although the file can't be written.
    EXPECT_EQ(Soft(player), "7");
    EXPECT_TRUE(log.Contains((gone / "player-data").string(), Engine::LogLevel::Error));
}

TEST_F(PlayerUpdates, ASnapshotWrittenOverAnEarlierRecordEqualsANewOne) {
    WriteFile(folder.SaveFile(), WithUpgradeTokens());
    Player& player = game.Start();
    // Written over: a new record, and one with other keys and longer lists than the player's.
    std::vector<Pellmar::MetaGame::PlayerTransferModel> kept(2);
    // Holds what the player lacks: the currency "gems", a slot "9" and abilities "a" and "b". A
    // leftover of any of these would show in the comparison.
    kept[1].PopulateFromJson(
        std::string("{") + SixStats +
        R"(,"money":{"gems":1,"soft":2,"hard":3},"acquired_properties":[{"id":"a","value":1},{"id":"b","value":1}],)"
        R"("equipped_abilities":{"0":null,"1":"x","9":"y"},"ability_upgrade_tokens":[]})");
    // A seventh stat after the six parsed ones, so the list has to shrink as well as have its
    // entries overwritten.
    kept[1].StatsLevels->push_back({"attack", 9});
    // Compares writing into an existing record with making a new one. The same two records are
    // reused at every step, so each call also has to erase the player's previous state.
    const auto expectFresh = [&](const char* after) {
        const std::string fresh = player.ToTransferModel()->ToJson();
        for (auto& record : kept) {
            player.ToTransferModel(record);
            EXPECT_EQ(record.ToJson(), fresh) << after;
        }
    };
    expectFresh("start");
    // Acquires explosive_shell and raises kamikaze_bots, so the list of acquired abilities is
    // longer than at the previous comparison.
    player.ApplyAbilityUpgradeTokens();
    expectFresh("acquiring an ability");
    player.AttachAbility(*player.Abilities().ReadOnlySlots()[0], "kamikaze_bots");
    game.Rewards->ApplyReward("one");
    expectFresh("a reward");
    player.UpgradeStat(StatType::Attack);
    expectFresh("an upgrade");
}

TEST_F(PlayerUpdates, TheFixedSlotsAreSavedWhateverTheFileHeld) {
    Player& player = game.Start();
    const auto& slots = player.Abilities().ReadOnlySlots();
    // Asserted rather than expected, because the lines below index up to slot 5.
    ASSERT_EQ(slots.size(), 6u);
    // Slot 2 matches "2":"kamikaze_bots" in the expected save: a slot's place in the list is its
    // key in the file.
    EXPECT_EQ(slots[2]->Content().Value()->Id(), "kamikaze_bots");
    EXPECT_EQ(slots[2]->Content().Value()->Cooldown().Value(), 5.0f);  // not the table's 4
    // An empty slot is present with null content and is saved as null, not left out.
    EXPECT_EQ(slots[5]->Content().Value(), nullptr);
    EXPECT_EQ(slots[5]->State().Value(), Pellmar::MetaGame::SlotState::Locked);
}

TEST_F(PlayerUpdates, DormantOperations) {
    WriteFile(folder.SaveFile(), WithUpgradeTokens());
    Player& player = game.Start();
    player.ApplyAbilityUpgradeTokens();
    // The token's levels are added to an acquired ability, 2 + 3 = 5. One not acquired yet is
    // created at the token's level, 1.
    EXPECT_EQ(player.AcquiredAbilities().At("kamikaze_bots")->Level().Value(), 5);
    EXPECT_EQ(player.AcquiredAbilities().At("explosive_shell")->Level().Value(), 1);
    // Both tokens are applied with a single write, unlike the items of a reward.
    EXPECT_EQ(game.Provider->Saves, 1);

    // Spending 4 of 10 succeeds and is saved. The wallet has no "sc", so even a price of 0 is not
    // covered, and a refused spend writes nothing.
    EXPECT_TRUE(player.TrySpentMoney(*Pellmar::MetaGame::Money::Of("soft", Decimal(4))));
    EXPECT_FALSE(player.TrySpentMoney(*Pellmar::MetaGame::Money::Of("sc", Decimal(0))));
    EXPECT_EQ(game.Provider->Saves, 2);

    // A reference to the player's own slot, so the attachment below is seen through it without
    // fetching it again.
    const auto& slot = *player.Abilities().ReadOnlySlots()[4];
    try {
        player.AttachAbility(slot, "fireball");
        ADD_FAILURE();
    } catch (const Engine::Exception& error) {
        EXPECT_STREQ(error.what(), "Can't find instance with id: fireball");
    }
    // The ability has to be one the player can be found to own an instance of; "fireball" above is
    // not. The earlier refusal does not stop this one.
    player.AttachAbility(slot, "kamikaze_bots");
    EXPECT_EQ(slot.Content().Value()->Id(), "kamikaze_bots");
    EXPECT_FALSE(slot.Content().Value()->IsReady());  // its countdown started
}

TEST_F(PlayerUpdates, TheDormantGachaCanNeverBeAffordedWithTheGameCurrencies) {
    Player& player = game.Start();
    game.Rewards->ApplyReward("kill");
    // Taken after the reward's own write, so the comparison below covers the offer alone.
    const int saves = game.Provider->Saves;
    Pellmar::MetaGame::GachaService gacha(game.Rewards, game.Locator);
    // Called before the offers are read: the test relies on the list it leaves behind.
    gacha.Initialize();
    ASSERT_EQ(gacha.Offers().size(), 2u);
    EXPECT_EQ(gacha.Offers()[1].Id(), "x30-ability-tokens");
    try {
        gacha.ApplyOffer(gacha.Offers()[0], player);
        ADD_FAILURE();
    } catch (const Engine::Exception& error) {
        EXPECT_STREQ(error.what(), "Player can't afford gacha.");
    }
    // The refusal comes before any change: neither the money nor the number of saves moves.
    EXPECT_EQ(Soft(player), "5");
    EXPECT_EQ(game.Provider->Saves, saves);
    EXPECT_THROW(gacha.ApplyOffer(gacha.Offers()[0]), Engine::Exception);

    auto token = std::make_shared<Pellmar::MetaGame::UpgradeToken>("a", 1);
    // The token's own levels and those of both contained ones add up: 1 + 2 + 3 = 6. The contained
    // tokens must share an id with each other, but not with the token that holds them, which is
    // "a" here.
    token->Encapsulate({std::make_shared<Pellmar::MetaGame::UpgradeToken>("b", 2),
                        std::make_shared<Pellmar::MetaGame::UpgradeToken>("b", 3)});
    EXPECT_EQ(token->LevelsCount(), 6);
    try {
        token->Encapsulate({std::make_shared<Pellmar::MetaGame::UpgradeToken>("b", 2),
                            std::make_shared<Pellmar::MetaGame::UpgradeToken>("c", 3)});
        ADD_FAILURE();
    } catch (const Engine::Exception& error) {
        EXPECT_STREQ(error.what(), "Upgrade tokens should have same Entity Id.");
    }
    // The mixed list is refused before anything is taken from it, so the earlier sum stands.
    EXPECT_EQ(token->LevelsCount(), 6);
}
