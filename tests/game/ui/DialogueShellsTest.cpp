#include <gtest/gtest.h>

#include "framework/ui/WidgetClass.h"
#include "framework/ui/WidgetMarkers.h"
#include "game/ui/DialogueShells.h"

namespace {

using Orvelt::UISystem::WidgetClass;

// Nothing opens them yet, but the UI service could: each can be made from its class alone and
// is of its kind.
TEST(DialogueShells, EachCanBeMadeByItsClassAsItsKind) {
    const auto summon = WidgetClass::Of<Pellmar::UI::SummonDialogue>().Create();
    const auto enhance = WidgetClass::Of<Pellmar::UI::EnhanceDialogue>().Create();
    const auto item = WidgetClass::Of<Pellmar::UI::UpgradeItemWidget>().Create();
    ASSERT_TRUE(summon && enhance && item);
    EXPECT_NE(dynamic_cast<Orvelt::UISystem::IDialogue*>(summon.get()), nullptr);
    EXPECT_NE(dynamic_cast<Orvelt::UISystem::IDialogue*>(enhance.get()), nullptr);
    EXPECT_NE(dynamic_cast<Orvelt::UISystem::IEmbeddedWidget*>(item.get()), nullptr);
}

}  // namespace
