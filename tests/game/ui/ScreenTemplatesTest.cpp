/*
 * Instantiates the battle screen and stat row templates in a scene and checks that the references
 * on their layout components are set. The fixture registers the presentation and game types, then
 * Make loads a template by path, instantiates it and returns the layout found on its root. No view
 * model or widget is attached, so the checks are about the template data alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/PresentationComponents.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "game/app/GameRegistration.h"
#include "game/ui/ScreenLayouts.h"
#include "support/GameRuntime.h"

namespace {

class ScreenTemplates : public ::testing::Test {
protected:
    // Runs before each test body, so the component types are registered by the time Make loads a
    // template.
    ScreenTemplates() {
        Engine::RegisterPresentationComponents();
        Pellmar::RegisterGame();
    }
    template <class T>
    T& Make(const std::string& path) {
        Engine::GameObject& object = Scene.Instantiate(Runtime.Service<Engine::Resources>().LoadTemplate(path));
        T* layout = object.GetComponent<T>();
        // Throws instead of asserting: ASSERT macros work only in functions returning void, while
        // googletest reports an escaped exception as a failure of the test.
        if (layout == nullptr) throw std::runtime_error(path + " has no layout at its root");
        return *layout;
    }

    Support::GameRuntime Runtime;
    // Must stay below Runtime: members are initialised in declaration order, and this reference is
    // taken from its services.
    Engine::Scene& Scene = Runtime.Service<Engine::Scene>();
};

// Every reference the widgets read is set, the slots are "0" to "5" in order, the stats tab is
// the one shown first and a coin flight takes a while.
TEST_F(ScreenTemplates, TheScreenHasEveryPartTheWidgetsRead) {
    auto& screen = Make<Pellmar::UI::BattleScreenLayout>("UI/BattleScreenLayout");
    // Parts that are dereferenced further down use ASSERT, so a missing one ends the test instead
    // of being read through an empty reference.
    ASSERT_TRUE(screen.CurrencyLayout.Exists());
    EXPECT_TRUE(screen.CurrencyLayout->Icon.Exists());
    EXPECT_TRUE(screen.CurrencyLayout->AmountText.Exists());
    EXPECT_TRUE(screen.StatsRoot.Exists());
    EXPECT_TRUE(screen.StatsButton.Exists());
    EXPECT_TRUE(screen.AbilityButton.Exists());
    ASSERT_TRUE(screen.StatsLayout.Exists());
    ASSERT_TRUE(screen.AbilitiesLayout.Exists());
    // No frame has been stepped and no button clicked, so these are the active flags the template
    // itself gives.
    EXPECT_TRUE(screen.StatsLayout->GetGameObject().ActiveSelf());
    EXPECT_FALSE(screen.AbilitiesLayout->GetGameObject().ActiveSelf());
    EXPECT_TRUE(screen.AbilitiesLayout->SummonButton.Exists());
    EXPECT_TRUE(screen.AbilitiesLayout->EnhanceButton.Exists());
    EXPECT_TRUE(screen.CoinPrefab.Exists());
    EXPECT_GT(screen.CoinsMovingDuration, 0.0f);

    ASSERT_TRUE(screen.AbilityPanelLayout.Exists());
    EXPECT_TRUE(screen.AbilityPanelLayout->AutoButton.Exists());
    const auto& slots = screen.AbilityPanelLayout->Slots;
    ASSERT_EQ(slots.size(), 6u);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        ASSERT_TRUE(slots[i].Exists()) << i;
        // The id is text and is compared with the position in the list, so two swapped slots fail
        // even though all six ids are present.
        EXPECT_EQ(slots[i]->Id, std::to_string(i));
        EXPECT_TRUE(slots[i]->Data) << i;
        EXPECT_TRUE(slots[i]->ActivateButton.Exists()) << i;
        EXPECT_TRUE(slots[i]->Icon.Exists()) << i;
        ASSERT_TRUE(slots[i]->CooldownImage.Exists()) << i;
        EXPECT_EQ(slots[i]->CooldownImage->GetFillMethod(), Engine::UI::FillMethod::Vertical)
            << "fills from the bottom";
    }
}

TEST_F(ScreenTemplates, TheStatRowHasEveryPartTheWidgetReads) {
    auto& row = Make<Pellmar::UI::StatItemLayout>("UI/StatItemLayout");
    EXPECT_TRUE(row.UpgradeButton.Exists());
    EXPECT_TRUE(row.Description.Exists());
    EXPECT_TRUE(row.Value.Exists());
    EXPECT_TRUE(row.Level.Exists());
    ASSERT_TRUE(row.UpgradePrice.Exists());
    // Sprite 0 is read next, so an empty list has to stop the test here.
    ASSERT_FALSE(row.UpgradePrice->Sprites().empty());
    EXPECT_EQ(row.UpgradePrice->Sprites()[0], "Sprites/Screen/Coin.svg") << "sprite 0 is the coin";
    EXPECT_TRUE(row.Icon.Exists());
    EXPECT_TRUE(row.ViewsData);
}

}  // namespace
