#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/ScreenLayouts.h"
#include "support/BattleWorld.h"
#include "support/TempFolder.h"

namespace {

using Support::BattleWorld;

// The shipped scene plays the small level with the battle screen open: every wave kill sends
// one to three coins from the fallen enemy, the boss sends none, and the counter follows the
// rewards.
TEST(BattleScreenInBattle, EachWaveKillSendsOneToThreeCoinsAndTheBossNone) {
    Support::TempFolder saves;
    BattleWorld world{saves.Path()};
    world.Battle().Bundle = world.BundleWith(BattleWorld::SmallLevel());
    world.Start();
    auto* screen = world.Scene().FindFirstObjectOfType<Pellmar::UI::BattleScreenLayout>();
    ASSERT_NE(screen, nullptr) << "the battle opened its screen";
    int deaths = 0;
    world.Battle().EnemyDied().Add([&](const std::shared_ptr<Pellmar::GamePlay::GameField::Unit>&) { ++deaths; });

    std::vector<int> batches;
    std::uint64_t bossPaid = 0;
    const bool done = world.RunUntil(
        [&] {
            int fresh = 0;
            for (Engine::GameObject& child : screen->GetGameObject().Children()) {
                // Landed coins wait inactive for the next flight.
                if (child.Name() != "Coin" || !child.ActiveSelf()) continue;
                child.SetName("Coin (counted)");
                ++fresh;
            }
            if (fresh > 0) batches.push_back(fresh);
            if (bossPaid == 0 && world.Journal().Count("Reward boss") == 1) bossPaid = world.Frame();
            return bossPaid != 0 && world.Frame() > bossPaid + 60;
        },
        60 * 60);
    ASSERT_TRUE(done);
    EXPECT_EQ(deaths, 2);
    ASSERT_EQ(batches.size(), 2u) << "one flight per wave kill, none for the boss";
    for (int batch : batches) {
        EXPECT_GE(batch, 1);
        EXPECT_LE(batch, 3);
    }
    const std::string soft = world.Player()->Money().Currencies().At("soft")->CurrentAmount().ToString();
    EXPECT_EQ(screen->CurrencyLayout->AmountText->Text(), soft);
}

}  // namespace
