/*
 * Checks the arithmetic that places a rectangle inside its parent, the scale of a canvas, and the
 * edge rule of a point test. The functions are called directly with plain values, so no scene or
 * runtime is built. Y grows upward from the bottom-left corner.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectLayout.h"

namespace {

using Engine::Vector2;
using Engine::UI::Rect;
using Engine::UI::RectSpec;

struct RectCase {
    const char* Name;
    RectSpec Spec;
    Rect Expected;
};

// A 720x1280 portrait parent whose bottom-left corner sits at (10, 20).
const Rect Parent{10.0f, 20.0f, 720.0f, 1280.0f};

TEST(RectLayout, ResolvesAnchorsPivotAndOffsets) {
    // A spec lists minimum anchor, maximum anchor, pivot, offset and the size added to the anchor
    // span. In the top-left case the anchor is (10, 1300), the offset moves the pivot to (26,
    // 1284), and a height of 80 below it gives Y 1204.
    const RectCase cases[] = {
        {"centred fixed size", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {320, 635, 100, 50}},
        {"top-left corner, pivot top-left", {{0, 1}, {0, 1}, {0, 1}, {16, -16}, {200, 80}}, {26, 1204, 200, 80}},
        {"bottom-right corner, pivot bottom-right", {{1, 0}, {1, 0}, {1, 0}, {-8, 8}, {64, 64}}, {658, 28, 64, 64}},
        {"stretch both axes with an inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}}, {30, 50, 680, 1220}},
        {"top bar: stretch width, fixed height", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}}, {10, 1180, 720, 120}},
        {"stretch with the pivot off centre moves by the offset",
         {{0, 0}, {1, 0}, {0, 0}, {5, 7}, {-10, 30}},
         {15, 27, 710, 30}},
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(Engine::UI::ResolveRect(Parent, c.Spec), c.Expected) << c.Name;
    }
}

TEST(RectLayout, AnchorReferenceIsWherePivotLandsWithoutOffset) {
    RectSpec spec{{0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0}};
    const Vector2 reference = Engine::UI::AnchorReference(Parent, spec);
    EXPECT_EQ(reference, (Vector2{10 + 180, 20 + 960}));
    spec.AnchoredPosition = {3, 4};
    const Rect rect = Engine::UI::ResolveRect(Parent, spec);
    EXPECT_EQ(rect.PointAt(spec.Pivot), (Vector2{193, 984}));
}

TEST(RectLayout, CanvasScaleKeepsTheReferenceOnAnyWindow) {
    struct Case {
        Vector2 Screen;
        float Match;
        float Expected;
    };
    // Match 0 takes the width ratio and 1 the height ratio. Between them the blend is geometric:
    // ratios 2 and 1 at 0.5 give the square root of 2, not 1.5. A screen of zero width gives 1.
    const Vector2 reference{720, 1280};
    // clang-format off
    const Case cases[] = {
        {{720, 1280}, 0.5f, 1.0f},   {{1080, 1920}, 0.0f, 1.5f}, {{1080, 1920}, 1.0f, 1.5f},
        {{360, 1280}, 0.0f, 0.5f},   {{360, 1280}, 1.0f, 1.0f},  {{1440, 1280}, 0.5f, 1.41421356f},
        {{0, 1280}, 0.5f, 1.0f},     {{720, 1280}, 7.0f, 1.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_NEAR(Engine::UI::CanvasScaleFactor(c.Screen, reference, c.Match), c.Expected, 1e-5f)
            << c.Screen.X << "x" << c.Screen.Y << " match " << c.Match;
    }
}

TEST(RectLayout, RectContainsItsMinimumEdgesOnly) {
    const Rect rect{0, 0, 10, 10};
    EXPECT_TRUE(rect.Contains({0, 0}));
    EXPECT_TRUE(rect.Contains({9.99f, 9.99f}));
    EXPECT_FALSE(rect.Contains({10, 5}));
    EXPECT_FALSE(rect.Contains({5, 10}));
    // A negative width holds nothing, even a point lying between the two edges.
    EXPECT_FALSE((Rect{0, 0, -5, 5}).Contains({-1, 1}));
}

}  // namespace
