/*
 * Feeds small JSON texts to the config repositories and checks what the records hold afterwards:
 * values from the text, defaults for what it leaves out, and enum values read by name or number.
 * The opposite direction is covered too, with the default templates compared character by
 * character. Each test makes its own repositories, applies text through one helper and reads the
 * records back with Data or Get.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/Json.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/EnemiesRepository.h"
#include "game/configs/LevelsConfigRepository.h"
#include "game/configs/PlayerConfigRepository.h"
#include "game/configs/RewardsRepository.h"

namespace {

using namespace Pellmar::Configs;
namespace Json = Engine::Json;

// Works on the common interface, so the single-record player config and the lists keyed by id are
// loaded the same way.
void Apply(Orvelt::MetaCore::IStaticDataRepository& repository, const std::string& text) {
    repository.ApplyRawData(text);
}

// The constructor puts an attack entry into the table, and loading adds to that table instead of
// replacing it. Merging stops at the level of entries: an entry named in the text is built anew,
// so attack with only a base value loses its stat name.
TEST(PlayerConfig, StatsConstantsAreMergedIntoTheConstructorsTable) {
    PlayerConfigRepository repository;
    Apply(repository, R"({"id":"player"})");
    ASSERT_EQ(repository.Data()->StatsConstants.Constants.size(), 1u);
    const StatsConstants& attack = repository.Data()->StatsConstants.Constants.At("attack");
    EXPECT_EQ(attack.StatName, "attack");
    EXPECT_EQ(attack.BaseValue, 0.0f);
    EXPECT_EQ(attack.StepValue, 0.0f);
    EXPECT_EQ(repository.Data()->SkinId, "default-unit");

    Apply(
        repository,
        R"({"stats_constants":{"constants":{"hit_points":{"stat_name":"hp","base_value":100,"step_value":10.5}}},"skin-id":"hero"})");
    // This reference is read only until the next Apply; the checks after that go through Data()
    // again.
    const auto& constants = repository.Data()->StatsConstants.Constants;
    ASSERT_EQ(constants.size(), 2u);
    EXPECT_EQ(constants.begin()->first, "attack");  // kept although the text has none
    EXPECT_EQ(constants.At("hit_points").BaseValue, 100.0f);
    EXPECT_EQ(constants.At("hit_points").StepValue, 10.5f);
    EXPECT_EQ(repository.Data()->SkinId, "hero");

    Apply(repository, R"({"stats_constants":{"constants":{"attack":{"base_value":10}}}})");
    EXPECT_EQ(repository.Data()->StatsConstants.Constants.At("attack").BaseValue, 10.0f);
    EXPECT_EQ(repository.Data()->StatsConstants.Constants.At("attack").StatName, "");  // the entry is replaced
}

TEST(RewardItemConfig, TypeIsReadByTheStringIdRuleOnEveryCall) {
    // One item is reused with changing text, so a result remembered from an earlier call would be
    // caught. Case and underscores do not count: s_o_f_t and SOFT both name Soft.
    RewardItemConfig item;
    for (const char* id : {"soft", "SOFT", "SoFt", "s_o_f_t", "_soft_"}) {
        item.RewardType = id;
        EXPECT_EQ(item.Type(), RewardType::Soft) << id;
    }
    item.RewardType = "hard";
    EXPECT_EQ(item.Type(), RewardType::Hard);
    item.RewardType = "gold";
    try {
        (void)item.Type();
        FAIL() << "no failure";
    } catch (const Engine::Exception& error) {
        EXPECT_STREQ(error.what(), "Can't parse stringId: gold to enum of type Pellmar.Configs.RewardType");
    }
    // A bad type loads fine: it fails only when the reward is paid.
    RewardsRepository repository;
    // The text also carries a Type key with a valid value. It must not be taken over, so the call
    // still fails on gold.
    Apply(repository, R"([{"items":[{"type":"gold","count":1,"Type":"Soft"}],"id":"r"}])");
    EXPECT_THROW((void)repository.Get("r")->Items->at(0).Type(), Engine::Exception);
}

TEST(ConfigRecords, DefaultsOfMembersTheTextLeavesOut) {
    EnemiesRepository enemies;
    Apply(enemies, R"([{"id":"grunt","Header":"Grunt","attack":3}])");
    const auto grunt = enemies.Get("grunt");
    EXPECT_EQ(grunt->RewardForKill, "default-reward");
    EXPECT_EQ(grunt->SkinId, "default-unit");
    EXPECT_EQ(grunt->Attack, 3);
    EXPECT_EQ(grunt->HitPoints, 0);

    LevelsConfigRepository levels;
    Apply(levels, R"([{"waves":[{"enemies":[{"slot_id":"0","enemy_id":"grunt"}]}],"boss_fight":{"enemy_id":"boss"}}])");
    // The level text has no id, so the record keeps its default id and is stored under it.
    const auto level = levels.Get("default_id");
    ASSERT_TRUE(level->Waves.has_value());
    EXPECT_EQ(level->Waves->at(0).EnemySlotPairs.at(0).EnemyId, "grunt");
    EXPECT_EQ(level->BossFight->EnemyId, "boss");
    EXPECT_EQ(level->BossFight->Time, 0.0f);
    EXPECT_FALSE(level->BackGroundSkinId.has_value());

    AbilitiesConfigRepository abilities;
    Apply(
        abilities,
        R"([{"id":"a","quality":"Epic","custom_params":{"radius":2.50,"tags":["x"]}},{"id":"b","quality":2},{"id":"c"}])");
    EXPECT_EQ(abilities.Get("a")->Quality, AbilityQuality::Epic);
    // Custom parameters keep the number as it was written; 2.50 is not shortened to 2.5.
    EXPECT_EQ(abilities.Get("a")->CustomParams->At("radius").Text(), "2.50");
    // An enum may be given by name, like Epic, or by number, where 2 is Rare. A number outside the
    // enum, such as the 9 below, makes the whole load fail at once, unlike a bad reward type.
    EXPECT_EQ(abilities.Get("b")->Quality, AbilityQuality::Rare);
    EXPECT_EQ(abilities.Get("c")->Cooldown, 5.0f);
    EXPECT_FALSE(abilities.Get("c")->CustomParams.has_value());
    EXPECT_THROW(Apply(abilities, R"([{"id":"a","quality":9}])"), Json::JsonException);
}

// Repositories with nothing loaded write out a default record, so these strings pin the member
// order, the JSON names and the defaults together. Renaming or moving a member changes them.
// Whole-number members appear as 0 and float members as 0.0, and members without a value are
// written as null.
TEST(ConfigRecords, TemplatesForAuthorsKeepDeclarationOrder) {
    EXPECT_EQ(AbilitiesConfigRepository().GetDefaultRawData(),
              R"([{"id":null,"cooldown":5.0,"quality":0,"custom_params":null}])");
    EXPECT_EQ(
        EnemiesRepository().GetDefaultRawData(),
        R"([{"id":null,"Header":"","attack":0,"hit_points":0,"attack_speed":0,"critical_hit_chance":0,)"
        R"("critical_hit_damage":0,"hit_points_recovery":0,"reward_for_kill":"default-reward","skin_id":"default-unit"}])");
    EXPECT_EQ(LevelsConfigRepository().GetDefaultRawData(),
              R"([{"id":"default_id","serial_number":0,"waves":null,"boss_fight":null,"background_skin_id":null}])");
    EXPECT_EQ(PlayerConfigRepository().GetDefaultRawData(),
              R"({"stats_constants":{"constants":{"attack":{"stat_name":"attack","base_value":0.0,"step_value":0.0}}},)"
              R"("skin-id":"default-unit","id":null})");
    EXPECT_EQ(RewardsRepository().GetDefaultRawData(), R"([{"items":null,"id":null}])");
    // The ignored kind of item appears only in templates.
    RewardItemConfig item;
    item.RewardType = "soft";
    item.Count = 2;
    EXPECT_EQ(Json::Write(item), R"({"type":"soft","count":2,"source_id":null})");
    // Type is worked out from the reward type string and written as a number, 1 for Soft. Leaving
    // it out of normal output keeps the string as the only stored form.
    EXPECT_EQ(Json::Write(item, {.IncludeIgnored = true}), R"({"type":"soft","count":2,"source_id":null,"Type":1})");
}

}  // namespace
