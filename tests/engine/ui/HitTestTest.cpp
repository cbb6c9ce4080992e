/*
 * Checks which UI element a click reaches. Small trees of nodes are grouped into layers with a
 * sort order; the search prefers the higher layer, then children over their parent and later
 * siblings over earlier ones. It returns the id of the hit node, or nothing.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/HitTest.h"

namespace {

using Engine::UI::FindTopmostHit;
using Engine::UI::HitLayer;
using Engine::UI::HitNode;
using Engine::UI::Rect;

HitNode Target(std::size_t id, Rect bounds, std::vector<HitNode> children = {}) {
    return {id, bounds, true, true, std::move(children)};
}
// A group that can't be hit itself. Its bounds are empty while its children are still found, so a
// parent's bounds must not limit the search. With blocks false, its children let rays through.
HitNode Container(std::size_t id, std::vector<HitNode> children, bool blocks = true) {
    return {id, {}, false, blocks, std::move(children)};
}

// Screen layer (order 0): a full-screen background (1) with two overlapping buttons, the later
// sibling (3) over the earlier (2). Dialogue layer (order 10): a fader (10) under a group that
// may stop rays, and a dialogue panel (11) on the right half.
std::vector<HitLayer> Stage(bool faderBlocks) {
    // The higher layer is listed first, so the sort order has to decide, not the position in the
    // list.
    return {
        {10, Container(100,
                       {
                           Container(101, {Target(10, {0, 0, 100, 100})}, faderBlocks),
                           Target(11, {50, 0, 50, 100}),
                       })},
        {0, Target(1, {0, 0, 100, 100},
                   {
                       Target(2, {10, 10, 30, 30}),
                       Target(3, {20, 20, 30, 30}),
                   })},
    };
}

TEST(HitTest, TopmostElementWinsAcrossCanvasesAndSiblings) {
    struct Case {
        const char* Name;
        bool FaderBlocks;
        Engine::Vector2 Point;
        std::optional<std::size_t> Expected;
    };
    // Button 2 covers 10 to 40 on both axes and button 3 covers 20 to 50, so (25, 25) lies in both
    // and (12, 12) only in button 2.
    const Case cases[] = {
        {"higher canvas over lower", true, {60, 50}, 11},
        {"blocking fader catches what it covers", true, {25, 25}, 10},
        {"non-blocking fader lets the click through to the screen", false, {25, 25}, 3},
        {"later sibling over earlier", false, {25, 25}, 3},
        {"earlier sibling where only it lies", false, {12, 12}, 2},
        {"parent where no child lies", false, {5, 90}, 1},
        {"dialogue still takes clicks beside a non-blocking fader", false, {75, 75}, 11},
        {"nothing outside every element", false, {150, 50}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindTopmostHit(Stage(c.FaderBlocks), c.Point), c.Expected) << c.Name;
    }
}

TEST(HitTest, EqualSortOrdersKeepTheirGivenOrderAndNonTargetsAreSkipped) {
    std::vector<HitLayer> layers = {
        {5, Target(1, {0, 0, 10, 10})},
        {5, Target(2, {0, 0, 10, 10})},
    };
    // With equal sort orders the layer given later lies on top.
    EXPECT_EQ(FindTopmostHit(layers, {1, 1}), std::optional<std::size_t>(2));
    // Once the upper node is no target, the same point must reach the one below it.
    layers[1].Root.RaycastTarget = false;
    EXPECT_EQ(FindTopmostHit(layers, {1, 1}), std::optional<std::size_t>(1));
    EXPECT_EQ(FindTopmostHit({}, {1, 1}), std::nullopt);
}

}  // namespace
