/*
 * Checks that UnitStatsProvider answers from the UnitConfig it was built over, giving the numbers
 * as floats, both before and after the config changes.
 */
#include <gtest/gtest.h>

#include "game/battle/units/UnitStatsProvider.h"

namespace {

using Pellmar::Configs::UnitConfig;
using Pellmar::GamePlay::UnitStatsProvider;

TEST(UnitStatsProvider, ReadsTheConfigAtEveryCall) {
    UnitConfig config;
    config.Header = "<b>Orc</b>";
    // The six numbers all differ, so a getter that reads the wrong field fails.
    config.Attack = 7;
    config.HitPoints = 120;
    config.AttackSpeed = 3;
    config.CriticalHitChance = 25;
    config.CriticalHitDamage = 50;
    config.HitPointsRecovery = 2;
    const UnitStatsProvider stats(config);

    EXPECT_EQ(stats.Attack(), 7.0f);
    EXPECT_EQ(stats.HitPoints(), 120.0f);
    EXPECT_EQ(stats.AttackSpeed(), 3.0f);
    EXPECT_EQ(stats.CriticalHitChance(), 25.0f);
    EXPECT_EQ(stats.CriticalHitDamage(), 50.0f);
    EXPECT_EQ(stats.HitPointsRecovery(), 2.0f);
    EXPECT_EQ(stats.Header(), "<b>Orc</b>");

    // No copy is kept: a changed config shows at the next read.
    config.Attack = 9;
    // A speed of 0 must come through as 0, with no fallback to a default or the earlier 3.
    config.AttackSpeed = 0;
    config.Header = "Orc chief";
    EXPECT_EQ(stats.Attack(), 9.0f);
    EXPECT_EQ(stats.AttackSpeed(), 0.0f);
    EXPECT_EQ(stats.Header(), "Orc chief");
}

}  // namespace
