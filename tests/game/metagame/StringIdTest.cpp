/*
 * Pins the two-way conversion between string ids and the stat, currency and ability enums.
 * CastToEnum is tried with ids it accepts and ids it refuses, then ToStringId is checked against
 * the expected spellings and its output is fed back through CastToEnum. In both directions a value
 * without a member ends in an Engine::Exception, and for StatType the exact message is compared as
 * well.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/configs/StringExtension.h"
#include "game/metagame/AbilityType.h"
#include "game/metagame/CurrencyType.h"
#include "game/metagame/StatType.h"

namespace {

using namespace Pellmar::MetaGame;

TEST(CastToEnum, ReadsStringIdsByTheRule) {
    struct Case {
        const char* stringId;
        std::optional<StatType> expected;  // empty: the parse message
    };
    // Case and underscores don't count, wherever the underscores stand, and plain digits are read
    // as the member's value. So "0_5" becomes "05", then 5, which is HitPointsRecovery. Signs,
    // spaces, hyphens and commas are refused, as is an id with nothing left once its underscores
    // are gone.
    const Case cases[] = {
        {"hit_points", StatType::HitPoints},
        {"HIT_POINTS", StatType::HitPoints},
        {"hitpoints", StatType::HitPoints},
        {"HitPoints", StatType::HitPoints},
        {"h_i_t_p_o_i_n_t_s", StatType::HitPoints},
        {"_attack_", StatType::Attack},
        {"critical_hit_damage", StatType::CriticalHitDamage},
        {"0", StatType::Attack},
        {"5", StatType::HitPointsRecovery},
        {"0_5", StatType::HitPointsRecovery},  // digits once the underscores are gone
        {"7", std::nullopt},                   // a value no member has
        {"99999999999999999999999", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"hit-points", std::nullopt},
        {"hit points", std::nullopt},
        {" attack", std::nullopt},
        {"speed", std::nullopt},
        {"attack,hit_points", std::nullopt},
        {"", std::nullopt},
        {"___", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stringId);
        if (c.expected) {
            EXPECT_EQ(CastToEnum<StatType>(c.stringId), *c.expected);
            continue;
        }
        try {
            (void)CastToEnum<StatType>(c.stringId);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "parsed";
        } catch (const Engine::Exception& error) {
            // The message quotes the id as it was passed in, so "___" appears with its
            // underscores.
            EXPECT_EQ(std::string(error.what()), "Can't parse stringId: " + std::string(c.stringId) +
                                                     " to enum of type Pellmar.MetaGame.StatType");
        }
    }
}

TEST(CastToEnum, CurrencyHasNoMemberZero) {
    EXPECT_EQ(CastToEnum<CurrencyType>("SoFt"), CurrencyType::Soft);
    EXPECT_EQ(CastToEnum<CurrencyType>("2"), CurrencyType::Hard);
    // "0" parses for StatType, where Attack has that value, but fails here: a number has to match
    // a defined member.
    EXPECT_THROW((void)CastToEnum<CurrencyType>("0"), Engine::Exception);
    EXPECT_EQ(CastToEnum<AbilityType>("kamikaze_bots"), AbilityType::KamikazeBots);
}

TEST(ToStringId, EveryMemberRoundTripsAndUndefinedValuesFail) {
    const StatType stats[] = {StatType::Attack,
                              StatType::HitPoints,
                              StatType::AttackSpeed,
                              StatType::CriticalHitChance,
                              StatType::CriticalHitDamage,
                              StatType::HitPointsRecovery};
    // Paired with `stats` by index, so both arrays need the same order, and the loop's 6 has to
    // follow their length.
    const char* statIds[] = {
        "attack", "hit_points", "attack_speed", "critical_hit_chance", "critical_hit_damage", "hit_points_recovery"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ToStringId(stats[i]), statIds[i]);
        EXPECT_EQ(CastToEnum<StatType>(ToStringId(stats[i])), stats[i]);
    }
    const char* abilityIds[] = {"explosive_shell", "lightning_strike", "kamikaze_bots", "molotov_cocktail"};
    // Ability values run from 0 to 3 without a gap, so the index itself serves as the enum value.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ToStringId(static_cast<AbilityType>(i)), abilityIds[i]);
        EXPECT_EQ(CastToEnum<AbilityType>(abilityIds[i]), static_cast<AbilityType>(i));
    }
    EXPECT_EQ(ToStringId(CurrencyType::Soft), "soft");
    EXPECT_EQ(ToStringId(CurrencyType::Hard), "hard");

    try {
        (void)ToStringId(static_cast<StatType>(7));
        FAIL() << "no failure";
    } catch (const Engine::Exception& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "Specified argument was out of the range of valid values. (Parameter 'statType') Actual value was 7.");
    }
    // The nearest values outside each enum: 0 lies just below Soft, and 4 just past the last
    // ability.
    EXPECT_THROW((void)ToStringId(static_cast<CurrencyType>(0)), Engine::Exception);
    EXPECT_THROW((void)ToStringId(static_cast<AbilityType>(4)), Engine::Exception);
}

}  // namespace
