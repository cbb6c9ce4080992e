/*
 * Tests how config repositories are discovered, registered and loaded, both from the shipped files
 * and from deliberately broken copies. ReflectionService lists the repository classes,
 * ConfigsInitializer registers one empty repository per class in the locator, and ReloadConfigs
 * fills them one after another through the loader. That order is the same throughout, so a failure
 * leaves earlier repositories loaded and later ones untouched, which several tests rely on.
 * ConfigServices wires these parts together and steps the runtime until a reload ends.
 * ScratchConfigs points the same services at a temporary folder whose files a test may damage.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "framework/metacore/ResourcesStaticDataLoader.h"
#include "framework/metacore/StaticDataLocator.h"
#include "game/app/ConfigsInitializer.h"
#include "game/app/ReflectionService.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/EnemiesRepository.h"
#include "game/configs/LevelsConfigRepository.h"
#include "game/configs/PlayerConfigRepository.h"
#include "game/configs/RewardsRepository.h"
#include "game/configs/StringExtension.h"
#include "game/metagame/StatType.h"
#include "support/Failures.h"
#include "support/GameRuntime.h"
#include "support/TempFolder.h"

namespace {

using namespace Pellmar::Services;
using namespace Pellmar::Configs;
using Orvelt::MetaCore::IStaticDataRepository;
using Orvelt::MetaCore::ResourcesStaticDataLoader;
using Orvelt::MetaCore::StaticDataLocator;

using Support::MessageOf;

// Keeps the order of the types, so comparing the names also checks the registry order.
std::vector<std::string> NamesOf(const std::vector<const Engine::TypeInfo*>& types) {
    std::vector<std::string> names;
    for (const Engine::TypeInfo* type : types) names.push_back(type->FullName());
    return names;
}

// Listed in registration order, which is also the order of loading: a fault in levels-config, for
// example, comes after abilities and enemies and before player and rewards.
const std::vector<std::string> ConfigIds = {"abilities-config", "enemies-config", "levels-config", "player-config",
                                            "rewards-config"};

// A runtime with the config services of the start-up sequence, over a resources root.
struct ConfigServices {
    // Members are constructed in the order they are declared, so the three services must stay
    // above Initializer, which is built from them.
    Support::GameRuntime Runtime;
    std::shared_ptr<ReflectionService> Reflection = std::make_shared<ReflectionService>();
    std::shared_ptr<StaticDataLocator> Locator = std::make_shared<StaticDataLocator>();
    std::shared_ptr<ResourcesStaticDataLoader> Loader = std::make_shared<ResourcesStaticDataLoader>();
    ConfigsInitializer Initializer{Reflection, Locator, Loader};

    // Reflection has to be initialised first, because its type queries throw until then and the
    // initializer needs the list of repository classes. Afterwards the repositories are registered
    // but hold no data.
    ConfigServices() {
        Reflection->Initialize();
        Initializer.Initialize();
    }

    // Runs a reload to its end.
    Engine::Task<> Reload(const std::string& key) {
        Engine::Task<> task = Initializer.ReloadConfigs(key);
        // Loading needs frames to advance. The limit of 50 steps, 50 * 0.016 = 0.8 seconds of game
        // time, makes a stuck load fail the test instead of hanging it.
        for (int frame = 0; frame < 50 && !task.IsCompleted(); ++frame) Runtime.Step(0.016f);
        // An EXPECT, since the fatal ASSERT macros cannot be used in a function that returns a
        // value. The caller gets the task and checks for success or fault itself.
        EXPECT_TRUE(task.IsCompleted());
        return task;
    }
};

// A scratch resources folder holding a copy of the shipped configs, to break one at a time.
class ScratchConfigs : public ::testing::Test {
protected:
    void SetUp() override {
        _root = _folder.Path();
        // The copy below creates the last folder, main, but not its parent, so Configs must exist
        // first.
        std::filesystem::create_directories(_root / "Configs");
        std::filesystem::copy(std::filesystem::path(PELLMAR_RESOURCES_DIR) / "Configs" / "main",
                              _root / "Configs" / "main");
        // Redirects loading to the copy before any reload, so the shipped files are never the ones
        // a test changes.
        _services.Runtime.Service<Engine::Resources>().SetRoot(_root.string());
    }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is written out before a following reload reads it.
    void Write(const std::string& id, const std::string& text) {
        std::ofstream(_root / "Configs" / "main" / id, std::ios::binary | std::ios::trunc) << text;
    }

    // _services is declared last and therefore destroyed first, while the folder object still
    // exists.
    Support::TempFolder _folder;
    std::filesystem::path _root;
    ConfigServices _services;
};

TEST(ReflectionService, ListsNothingBeforeInitialize) {
    ReflectionService reflection;
    // Asking too early is an error, not an empty list, so a forgotten Initialize cannot pass for a
    // program without types.
    EXPECT_THROW((void)reflection.Types(), Engine::Exception);
    EXPECT_THROW((void)reflection.NotAbstractTypes(), Engine::Exception);
    EXPECT_THROW((void)reflection.NotAbstractImplementationsOf<IStaticDataRepository>(), Engine::Exception);
}

TEST(ReflectionService, FindsTheFiveRepositoriesInRegistryOrder) {
    ReflectionService reflection;
    reflection.Initialize();
    const std::vector<std::string> repositories = {
        "Pellmar.Configs.AbilitiesConfigRepository", "Pellmar.Configs.EnemiesRepository",
        "Pellmar.Configs.LevelsConfigRepository", "Pellmar.Configs.PlayerConfigRepository",
        "Pellmar.Configs.RewardsRepository"};
    EXPECT_EQ(NamesOf(reflection.NotAbstractImplementationsOf<IStaticDataRepository>()), repositories);
    // The generic bases are listed but never concrete.
    const auto generic = reflection.Registry().Find<Orvelt::MetaCore::StaticDataCollectionRepository<RewardConfig>>();
    // The next lines dereference the type, so a missing one ends the test here.
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(generic->IsAbstract());
    EXPECT_EQ(NamesOf(reflection.NotAbstractSubClassesOf(*generic)),
              std::vector<std::string>{"Pellmar.Configs.RewardsRepository"});
    // A concrete class is among its own implementations, not its own subclasses.
    EXPECT_EQ(NamesOf(reflection.NotAbstractImplementationsOf<RewardsRepository>()),
              std::vector<std::string>{"Pellmar.Configs.RewardsRepository"});
    EXPECT_TRUE(reflection.NotAbstractSubClassesOf<RewardsRepository>().empty());
    // Initialize again rebuilds rather than adding.
    const std::size_t count = reflection.Types().size();
    // The count must be the same after a second run; adding to the old list would raise it.
    reflection.Initialize();
    EXPECT_EQ(reflection.Types().size(), count);
}

TEST(ConfigsInitializer, RegistersOneEmptyRepositoryPerClassInOrder) {
    ConfigServices services;
    std::vector<std::string> ids;
    for (const auto& repository : services.Locator->Repositories()) ids.push_back(repository->Id());
    EXPECT_EQ(ids, ConfigIds);
    // Before a load the two kinds of repository answer differently: the single-record one returns
    // null, while the table throws when asked for its records.
    EXPECT_EQ(services.Locator->Get<PlayerConfigRepository>()->Data(), nullptr);
    EXPECT_THROW((void)services.Locator->Get<RewardsRepository>()->All(), Engine::Exception);
    try {
        // The second run fails on the first class in order, which is why the message names the
        // abilities repository.
        services.Initializer.Initialize();
        FAIL() << "registered twice";
    } catch (const Engine::Exception& error) {
        EXPECT_STREQ(error.what(), "Config of type: Pellmar.Configs.AbilitiesConfigRepository already registered.");
    }
}

TEST(ConfigsInitializer, WithNoRepositoryClassesRegistersNothingAndLoadsAtOnce) {
    // This registration callback supplies just the interface, so the search for concrete
    // implementations comes back empty.
    auto reflection = std::make_shared<ReflectionService>([](Engine::TypeRegistry& registry) {
        registry.RegisterInterface<IStaticDataRepository>("Orvelt.MetaCore.IStaticDataRepository");
    });
    reflection->Initialize();
    auto locator = std::make_shared<StaticDataLocator>();
    ConfigsInitializer initializer(reflection, locator, std::make_shared<ResourcesStaticDataLoader>());
    initializer.Initialize();
    EXPECT_TRUE(locator->Repositories().empty());
    // The task must be complete as soon as it is returned, as this test has no runtime to step.
    EXPECT_TRUE(initializer.ReloadConfigs("main").IsCompletedSuccessfully());
}

// The shipped configs load through the real loader, and hold what the game needs to play.
TEST(ShippedConfigs, LoadAndCoverWhatTheGameReads) {
    ConfigServices services;
    Engine::Task<> reload = services.Reload("main");
    ASSERT_TRUE(reload.IsCompletedSuccessfully()) << MessageOf(reload.Exception());

    const auto player = services.Locator->Get<PlayerConfigRepository>()->Data();
    ASSERT_NE(player, nullptr);
    // Each stat must have constants and a name that CastToEnum accepts; an exception from the cast
    // fails the test. A step of zero is allowed, meaning a stat that does not grow.
    for (const char* stat : {"attack", "hit_points", "attack_speed", "critical_hit_chance", "critical_hit_damage",
                             "hit_points_recovery"}) {
        SCOPED_TRACE(stat);
        const auto* constants = player->StatsConstants.Constants.Find(stat);
        ASSERT_NE(constants, nullptr);
        (void)Pellmar::MetaGame::CastToEnum<Pellmar::MetaGame::StatType>(stat);
        EXPECT_GE(constants->StepValue, 0.0f);
    }
    EXPECT_GT(player->StatsConstants.Constants.At("attack_speed").BaseValue, 0.0f);
    EXPECT_GT(player->StatsConstants.Constants.At("hit_points").BaseValue, 0.0f);
    EXPECT_GT(player->StatsConstants.Constants.At("attack").BaseValue, 0.0f);

    // Every enemy pays a reward that exists, in soft currency.
    const auto rewards = services.Locator->Get<RewardsRepository>();
    const auto enemies = services.Locator->Get<EnemiesRepository>()->All();
    // Without this check an empty table would skip the loop and pass.
    ASSERT_FALSE(enemies.empty());
    for (const auto& enemy : enemies) {
        SCOPED_TRACE(*enemy->Id);
        EXPECT_GT(enemy->HitPoints, 0);
        EXPECT_GE(enemy->AttackSpeed, 1);
        const auto reward = rewards->Get(enemy->RewardForKill);
        // Items is optional and must be present before it is dereferenced. An empty list would
        // still pass.
        ASSERT_TRUE(reward->Items.has_value());
        for (const auto& item : *reward->Items) {
            EXPECT_EQ(item.Type(), RewardType::Soft);
            EXPECT_GE(item.Count, 0);
        }
    }
    for (const char* id : {"default-reward", "enemy-melee", "enemy-ranged", "boss"})
        EXPECT_NO_THROW((void)rewards->Get(id));

    // Every enemy a level places exists.
    const auto enemyTable = services.Locator->Get<EnemiesRepository>();
    // Waves and BossFight are optional fields, yet every shipped level must have both. Each enemy
    // id they hold is then looked up in the enemies table.
    for (const auto& level : services.Locator->Get<LevelsConfigRepository>()->All()) {
        ASSERT_TRUE(level->Waves.has_value());
        for (const auto& wave : *level->Waves) {
            for (const auto& pair : wave.EnemySlotPairs) EXPECT_NO_THROW((void)enemyTable->Get(pair.EnemyId));
        }
        ASSERT_TRUE(level->BossFight.has_value());
        EXPECT_NO_THROW((void)enemyTable->Get(level->BossFight->EnemyId));
    }

    const auto abilities = services.Locator->Get<AbilitiesConfigRepository>();
    for (const char* id : {"explosive_shell", "molotov_cocktail", "kamikaze_bots", "lightning_strike"}) {
        EXPECT_GT(abilities->Get(id)->Cooldown, 0.0f) << id;
    }
}

TEST_F(ScratchConfigs, AMissingFileStopsTheLoadThere) {
    // Removes the third of five files, so the first two repositories load and the fourth, player,
    // is never filled.
    std::filesystem::remove(_root / "Configs" / "main" / "levels-config");
    Engine::Task<> reload = _services.Reload("main");
    ASSERT_TRUE(reload.IsFaulted());
    EXPECT_EQ(MessageOf(reload.Exception()), "Can't load data to repository with id: levels-config");
    EXPECT_NO_THROW((void)_services.Locator->Get<EnemiesRepository>()->All());  // loaded before it
    EXPECT_EQ(_services.Locator->Get<PlayerConfigRepository>()->Data(), nullptr);  // never reached
}

TEST_F(ScratchConfigs, BadContentFailsAndKeepsTheTableInForce) {
    struct Case {
        const char* id;
        const char* text;
        const char* message;
    };
    // Each message is a fragment searched for in the full error text. The cases cover broken
    // syntax, a wrong top-level type, a duplicate id, a missing id and a value of the wrong type,
    // whose JSON path must be reported.
    const Case cases[] = {
        {"rewards-config", "{not json", "Can't read data of repository with id: rewards-config: Not valid JSON"},
        {"rewards-config", R"({"id":"boss"})", "expected an array of records, found an object"},
        {"rewards-config", R"([{"id":"boss"},{"id":"boss"}])",
         "An item with the same key has already been added. Key: boss"},
        {"rewards-config", R"([{"items":[]}])", "Record 0 has no id in repository with id: rewards-config"},
        {"rewards-config", R"([{"id":"boss","items":[{"type":"soft","count":"ten"}]}])", "$[0].items[0].count"},
        {"player-config", "null",
         "Can't read data of repository with id: player-config: JSON does not fit at $: expected an object, found null"},
        {"player-config", R"({"stats_constants":{"constants":[]}})", "$.stats_constants.constants: expected an object"},
    };
    // A good load comes first, so that there is data in force for the failed reloads to leave
    // alone.
    ASSERT_TRUE(_services.Reload("main").IsCompletedSuccessfully());
    const auto boss = _services.Locator->Get<RewardsRepository>()->Get("boss");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Read afresh for every case, because a rewards case reloads the player config
        // successfully before failing on the last file, and that may replace the record.
        const auto player = _services.Locator->Get<PlayerConfigRepository>()->Data();
        std::filesystem::copy_file(std::filesystem::path(PELLMAR_RESOURCES_DIR) / "Configs" / "main" / c.id,
                                   _root / "Configs" / "main" / c.id,
                                   std::filesystem::copy_options::overwrite_existing);
        Write(c.id, c.text);
        Engine::Task<> reload = _services.Reload("main");
        ASSERT_TRUE(reload.IsFaulted());
        EXPECT_NE(MessageOf(reload.Exception()).find(c.message), std::string::npos) << MessageOf(reload.Exception());
        // The broken table stays as it was (rewards load last, so they are never replaced here).
        EXPECT_EQ(_services.Locator->Get<RewardsRepository>()->Get("boss"), boss);
        // In these cases the load fails at the player file itself, so the record read before the
        // reload must still be the one in place.
        if (std::string(c.id) == "player-config") {
            EXPECT_EQ(_services.Locator->Get<PlayerConfigRepository>()->Data(), player);
        }
        // Restores the shipped file, so the next case has just its own fault to run into.
        std::filesystem::copy_file(std::filesystem::path(PELLMAR_RESOURCES_DIR) / "Configs" / "main" / c.id,
                                   _root / "Configs" / "main" / c.id,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(ScratchConfigs, AKeyThatLeavesTheResourcesIsRefused) {
    // Covers a bare climb, a climb followed by a valid name, a climb hidden behind a valid folder
    // and an absolute path. In the third, main/../.. ends above Configs although the key starts
    // inside it.
    for (const char* key : {"..", "../main", "main/../../x", "/tmp"}) {
        SCOPED_TRACE(key);
        Engine::Task<> reload = _services.Reload(key);
        ASSERT_TRUE(reload.IsFaulted());
        EXPECT_EQ(MessageOf(reload.Exception()), "Invalid configs key: " + std::string(key));
    }
    // A refused key must leave the repositories unfilled.
    EXPECT_EQ(_services.Locator->Get<PlayerConfigRepository>()->Data(), nullptr);
}

TEST_F(ScratchConfigs, AnUnknownKeyFindsNoConfigs) {
    Engine::Task<> reload = _services.Reload("no-such-key");
    ASSERT_TRUE(reload.IsFaulted());
    // A well-formed key passes the check on its form and fails at the first repository in order,
    // with the same message as a missing file.
    EXPECT_EQ(MessageOf(reload.Exception()), "Can't load data to repository with id: abilities-config");
}

}  // namespace
