/*
 * Checks the stat row view models against a real player: their price, level and value, whether an
 * upgrade can be paid for, and the wallet subscription each one holds. Rows makes one view model
 * per player stat in the player's order, and Availability takes a snapshot of their flags. In
 * these tests soft comes in through PayOne and goes out through Upgrade.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScreenModelFixture.h"
#include "game/ui/StatItemViewModel.h"

namespace {

using Pellmar::MetaGame::StatType;
using Pellmar::UI::StatItemViewModel;

class StatItemViewModelTest : public ScreenTesting::ScreenModelFixture {
protected:
    // The returned vector holds the test's only references to the rows, so its scope decides how
    // long they live.
    std::vector<std::shared_ptr<StatItemViewModel>> Rows() {
        std::vector<std::shared_ptr<StatItemViewModel>> rows;
        for (const auto& stat : Player->Stats()) rows.push_back(std::make_shared<StatItemViewModel>(stat, Player));
        return rows;
    }
    static std::vector<bool> Availability(const std::vector<std::shared_ptr<StatItemViewModel>>& rows) {
        std::vector<bool> available;
        for (const auto& row : rows) available.push_back(row->IsUpgradeAvailable().Value());
        return available;
    }
};

TEST_F(StatItemViewModelTest, RowsFollowThePlayersStatsAndTheirPrice) {
    const auto rows = Rows();
    const std::vector<StatType> expected{StatType::Attack,
                                         StatType::HitPoints,
                                         StatType::AttackSpeed,
                                         StatType::CriticalHitDamage,
                                         StatType::CriticalHitChance,
                                         StatType::HitPointsRecovery};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->StatType(), expected[i]) << i;
        // Compares addresses, not levels: a copy with an equal value would fail.
        EXPECT_EQ(&rows[i]->Level(), &Player->Stats()[i]->StatLevel()) << "the model's own value";
        EXPECT_EQ(rows[i]->UpgradePrice().Value().ToString(), "5") << i;
    }
    EXPECT_EQ(rows[0]->Level().Value(), 1);
    EXPECT_FLOAT_EQ(rows[0]->Value().Value(), 10.0f);
}

TEST_F(StatItemViewModelTest, EveryRowFlipsWithinTheWalletsNotification) {
    PayOne(4);
    const auto rows = Rows();
    EXPECT_EQ(Availability(rows), std::vector<bool>(6, false)) << "4 soft do not cover 5";

    // Added after the rows, so it hears the wallet's notice after all of them.
    std::vector<std::vector<bool>> seen;
    const auto id = Player->Money().Changed().Add(
        [&](const Pellmar::MetaGame::MoneyChangedEventArgs&) { seen.push_back(Availability(rows)); });
    // 4 + 1 = 5 meets the price exactly, and that must already count as enough.
    PayOne(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::vector<bool>(6, true));

    // Spends all 5 soft: attack goes from level 1 to 2 and its value from 10 to 12. The spending
    // raises a second notice, by which every row is unavailable again.
    rows[0]->Upgrade();
    EXPECT_EQ(Soft(), "0");
    EXPECT_EQ(rows[0]->Level().Value(), 2);
    EXPECT_FLOAT_EQ(rows[0]->Value().Value(), 12.0f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::vector<bool>(6, false));

    // Not covered: nothing changes.
    rows[1]->Upgrade();
    EXPECT_EQ(rows[1]->Level().Value(), 1);
    EXPECT_EQ(seen.size(), 2u);
    // The handler captures the locals rows and seen by reference, so it is taken off before they
    // go out of scope.
    Player->Money().Changed().Remove(id);
}

TEST_F(StatItemViewModelTest, AGoneRowLeavesNothingOnTheWallet) {
    // Counting from here rather than from zero leaves out listeners that were on the wallet before
    // the rows.
    const std::size_t before = Player->Money().Changed().Count();
    {
        const auto rows = Rows();
        EXPECT_EQ(Player->Money().Changed().Count(), before + rows.size());
    }
    EXPECT_EQ(Player->Money().Changed().Count(), before);
    PayOne(5);  // would reach the destroyed rows if they were still listening
    EXPECT_EQ(Soft(), "5");
}

}  // namespace
