/*
 * Checks the battle screen's view model without opening a screen: which of the player's data it
 * hands out, and how it passes on the battle's deaths. It holds one subscription to the battle's
 * event from construction until `Dispose` or destruction, and raises its own event from it. The
 * tests raise the battle's event directly, so no fight has to run. The last test starts the
 * metagame model from an altered save and expects a refusal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreenModelFixture.h"
#include "engine/scene/Scene.h"
#include "framework/metacore/RecordRefusedException.h"
#include "game/battle/scenes/Battle.h"
#include "game/ui/BattleScreenViewModel.h"

namespace Pellmar::GamePlay {

// Stands in for the battle seeing a wave enemy die, without a fight.
struct BattleTestSeam {
    // Handlers run inside this call, so a test can check their effect on the next line. The unit
    // may be null here, as the tests' handlers only store it.
    static void RaiseEnemyDied(Battle& battle, std::shared_ptr<GameField::Unit> unit) {
        battle._enemyDied.Raise(std::move(unit));
    }
};

}  // namespace Pellmar::GamePlay

namespace {

using Pellmar::GamePlay::BattleTestSeam;

using Pellmar::GamePlay::GameField;
using Pellmar::UI::BattleScreenViewModel;

// Adds a battle as the source of deaths; the tests use its event and never step it.
class BattleScreenViewModelTest : public ScreenTesting::ScreenModelFixture {
protected:
    Pellmar::GamePlay::Battle& Battle =
        Runtime.Service<Engine::Scene>().CreateObject("Battle").AddComponent<Pellmar::GamePlay::Battle>();
};

TEST_F(BattleScreenViewModelTest, TheCounterIsThePlayersSoftAmount) {
    const BattleScreenViewModel screen(Player, Battle.EnemyDied(), Runner);
    const auto& amount = screen.CurrencyViewModel()->Amount();
    // Compares addresses: the screen must watch the player's own property, which is why the
    // payment below shows through `amount` at once.
    EXPECT_EQ(&amount, &Player->Money().Currencies().At("soft")->Amount()) << "not a copy";
    EXPECT_EQ(screen.CurrencyViewModel()->CurrencyId(), "soft");
    PayOne(2);
    EXPECT_EQ(amount.Value(), Engine::Decimal(2));
}

TEST_F(BattleScreenViewModelTest, EachEnumerationMakesNewRowsInStatOrder) {
    const BattleScreenViewModel screen(Player, Battle.EnemyDied(), Runner);
    // Each call builds new row objects, so a caller has to keep the list it was given; asking
    // again yields other objects for the same stats.
    const auto first = screen.StatsViewModels();
    const auto second = screen.StatsViewModels();
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 6u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i]->StatType(), Player->Stats()[i]->Type());
        EXPECT_NE(first[i], second[i]);
    }
    EXPECT_EQ(screen.AbilityPanelViewModel()->AbilitySlotViewModels().size(), 6u);
}

TEST_F(BattleScreenViewModelTest, RelaysTheBattlesDeathsUntilDisposed) {
    auto screen = std::make_unique<BattleScreenViewModel>(Player, Battle.EnemyDied(), Runner);
    EXPECT_EQ(Battle.EnemyDied().Count(), 1u);
    EXPECT_NO_THROW(BattleTestSeam::RaiseEnemyDied(Battle, nullptr)) << "no handler yet: the notice is dropped";

    std::vector<std::shared_ptr<GameField::Unit>> heard;
    screen->EnemyDied().Add([&](std::shared_ptr<GameField::Unit> unit) { heard.push_back(std::move(unit)); });
    BattleTestSeam::RaiseEnemyDied(Battle, nullptr);
    EXPECT_EQ(heard.size(), 1u);
    const std::shared_ptr<GameField::Unit> unit;

    screen->Dispose();
    EXPECT_EQ(Battle.EnemyDied().Count(), 0u);
    BattleTestSeam::RaiseEnemyDied(Battle, unit);
    // Still 1: the second raise came after `Dispose` and reached nobody.
    EXPECT_EQ(heard.size(), 1u);
    screen->Dispose();  // again: nothing

    // A view model destroyed without Dispose leaves the battle too.
    screen = std::make_unique<BattleScreenViewModel>(Player, Battle.EnemyDied(), Runner);
    screen.reset();
    EXPECT_EQ(Battle.EnemyDied().Count(), 0u);
}

// The screen shows the soft amount: a save without one is refused at start, before any screen.
TEST(BattleScreenViewModel, ASaveWithoutSoftNeverReachesTheScreen) {
    Engine::Runtime runtime;
    MetaGameTesting::TempFolder folder;
    std::string save = MetaGameTesting::FirstRewardFile;
    // The 11 characters include the comma, so the rest of the file stays well formed. If the text
    // were not found, `replace` would throw and end the test.
    save.replace(save.find(R"("soft":1.0,)"), 11, "");
    MetaGameTesting::WriteFile(folder.SaveFile(), save);
    MetaGameTesting::MetaGame model;
    // Only the refusal is caught, to compare its reason; another exception would escape and fail
    // the test.
    try {
        model.Start();
        FAIL() << "started without soft";
    } catch (const Orvelt::MetaCore::SaveRefusedException& error) {
        EXPECT_EQ(error.Reason(), R"(it has no "soft" amount)");
    }
}

}  // namespace
