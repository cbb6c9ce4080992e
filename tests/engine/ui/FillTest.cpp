/*
 * Checks how a partly filled image, such as a cooldown, is cut. The amount is first brought into 0
 * to 1, then shrinks the destination rect and the matching part of the sprite together, so the
 * picture is cropped rather than squeezed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/Fill.h"

namespace {

using Engine::UI::FillMethod;
using Engine::UI::Rect;

// Infinity gives 0 although 7 gives 1, so non-finite values must be caught before the ordinary
// clamp.
TEST(Fill, AmountIsClampedToZeroOne) {
    struct Case {
        float Amount;
        float Expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 0.0f}, {0.25f, 0.25f},        {1.0f, 1.0f}, {1.0001f, 1.0f}, {-0.5f, 0.0f},
        {7.0f, 1.0f}, {std::nanf(""), 0.0f}, {inf, 0.0f},  {-inf, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::UI::ClampFillAmount(c.Amount), c.Expected) << c.Amount;
    }
}

TEST(Fill, FillsFromTheLeftOrFromTheBottom) {
    const Rect rect{10, 20, 100, 40};

    // Without a fill method the amount of 0.25 is ignored.
    const auto none = Engine::UI::ComputeFilledArea(rect, FillMethod::None, 0.25f);
    EXPECT_EQ(none.Destination, rect);
    EXPECT_FLOAT_EQ(none.SourceWidth, 1.0f);

    const auto fromLeft = Engine::UI::ComputeFilledArea(rect, FillMethod::Horizontal, 0.25f);
    // A quarter of the width of 100 is 25; position and height stay.
    EXPECT_EQ(fromLeft.Destination, (Rect{10, 20, 25, 40}));
    EXPECT_FLOAT_EQ(fromLeft.SourceX, 0.0f);
    EXPECT_FLOAT_EQ(fromLeft.SourceWidth, 0.25f);
    EXPECT_FLOAT_EQ(fromLeft.SourceHeight, 1.0f);

    // Bottom of the rect (its minimum y) and the bottom rows of the sprite.
    const auto fromBottom = Engine::UI::ComputeFilledArea(rect, FillMethod::Vertical, 0.25f);
    EXPECT_EQ(fromBottom.Destination, (Rect{10, 20, 100, 10}));
    // The source is measured from the top, so the bottom quarter starts at 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(fromBottom.SourceY, 0.75f);
    EXPECT_FLOAT_EQ(fromBottom.SourceHeight, 0.25f);

    // An overshooting cooldown frame draws the whole image, never more.
    const auto over = Engine::UI::ComputeFilledArea(rect, FillMethod::Vertical, 1.02f);
    EXPECT_EQ(over.Destination, rect);
    EXPECT_FLOAT_EQ(over.SourceY, 0.0f);
}

}  // namespace
