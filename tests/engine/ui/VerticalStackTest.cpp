/*
 * Checks where stacked rows land in a content rectangle whose y axis points up, and how tall the
 * whole stack is.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/VerticalStack.h"

namespace {

using Engine::Vector2;
using Engine::UI::Rect;

TEST(VerticalStack, StacksSixRowsFromTheTopWithPaddingAndSpacing) {
    Engine::UI::VerticalStackSettings settings;
    settings.PaddingLeft = 10;
    settings.PaddingRight = 20;
    settings.PaddingTop = 5;
    settings.PaddingBottom = 7;
    settings.Spacing = 4;
    const std::vector<Vector2> rows(6, Vector2{50, 30});
    const Rect content{0, 0, 300, 400};

    const auto placed = Engine::UI::StackVertically(content, settings, rows);
    ASSERT_EQ(placed.size(), 6u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Row 0 spans 395 down to 365; each next one is 30 + 4 lower. The width is 300 - 10 - 20.
        const float top = 400 - 5 - static_cast<float>(i) * 34;
        EXPECT_EQ(placed[i], (Rect{10, top - 30, 270, 30})) << "row " << i;
    }
    EXPECT_FLOAT_EQ(Engine::UI::StackHeight(settings, rows), 5 + 7 + 6 * 30 + 5 * 4);

    settings.ControlChildWidth = false;
    EXPECT_FLOAT_EQ(Engine::UI::StackVertically(content, settings, rows)[3].Width, 50);
    // No rows means no spacing, but the padding stays: 5 + 7.
    EXPECT_FLOAT_EQ(Engine::UI::StackHeight(settings, {}), 12);
}

}  // namespace
