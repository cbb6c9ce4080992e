/*
 * Checks UI layout on a live scene: elements are built under a canvas, UpdateLayout is called
 * directly, and the resulting world rectangles are compared with numbers worked out by hand. The
 * layout tests call it after a change and before reading rectangles. World units are screen
 * pixels, with the origin at the bottom left. The last test instead covers finding a canvas and a
 * camera by type.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using Engine::UI::Rect;
using Engine::UI::RectTransform;

class UILayout : public UITest::UIFixture {};

TEST_F(UILayout, ScreenCanvasFillsTheScreenInPixels) {
    Engine::GameObject& canvas = MakeCanvas("Canvas", 0);
    Engine::GameObject& topBar = canvas.CreateChild("TopBar");
    auto& bar = topBar.AddComponent<RectTransform>();
    bar.SetAnchors({0, 1}, {1, 1});
    bar.SetPivot({0.5f, 1});
    // The anchors span the full width of 720, so -20 leaves 700, with 10 free on each side of the
    // middle pivot. They coincide vertically, so 100 is the height itself.
    bar.SetSizeDelta({-20, 100});
    Engine::GameObject& corner = MakeElement(canvas, "Corner", {10, 20, 64, 32});
    UI.UpdateLayout();

    EXPECT_EQ(canvas.GetComponent<RectTransform>()->WorldRect(), (Rect{0, 0, 720, 1280}));
    EXPECT_EQ(bar.WorldRect(), (Rect{10, 1180, 700, 100}));
    EXPECT_EQ(corner.GetComponent<RectTransform>()->WorldRect(), (Rect{10, 20, 64, 32}));
    // The pivot is where the Transform is: world units are screen pixels.
    EXPECT_EQ(topBar.GetTransform().Position().XY(), (Engine::Vector2{360, 1280}));
}

TEST_F(UILayout, MovesOfTheTransformAreKeptAndAnchorsFollowTheParent) {
    Engine::GameObject& canvas = MakeCanvas("Canvas", 0);
    Engine::GameObject& panel = MakeElement(canvas, "Panel", {100, 100, 400, 400});
    Engine::GameObject& badge = panel.CreateChild("Badge");
    auto& badgeRect = badge.AddComponent<RectTransform>();
    // Both anchors sit on the panel's top-right corner, (500, 500). The pivot is left at its
    // default, the centre, so the badge starts at 500 - 10 = 490.
    badgeRect.SetAnchors({1, 1}, {1, 1});
    badgeRect.SetSizeDelta({20, 20});
    Engine::GameObject& coin = MakeElement(canvas, "Coin", {0, 0, 32, 32});
    UI.UpdateLayout();
    EXPECT_EQ(badgeRect.WorldRect(), (Rect{490, 490, 20, 20}));

    // A tween sets the coin's world position: the layout keeps it.
    coin.GetTransform().SetPosition({300, 200, 0});
    UI.UpdateLayout();
    EXPECT_EQ(coin.GetComponent<RectTransform>()->WorldRect(), (Rect{300, 200, 32, 32}));
    EXPECT_EQ(coin.GetComponent<RectTransform>()->AnchoredPosition(), (Engine::Vector2{300, 200}));

    // The panel grows: the badge stays on its top-right corner.
    panel.GetComponent<RectTransform>()->SetSizeDelta({500, 600});
    UI.UpdateLayout();
    EXPECT_EQ(badgeRect.WorldRect(), (Rect{590, 690, 20, 20}));

    // Mounted elsewhere keeping its world position: same place, new anchored position.
    badge.GetTransform().SetParent(&coin.GetTransform(), true);
    UI.UpdateLayout();
    EXPECT_EQ(badgeRect.WorldRect(), (Rect{590, 690, 20, 20}));
    // The badge's pivot is still at (600, 700), but its anchor is now the coin's top-right corner,
    // (332, 232); the offset is the distance between them.
    EXPECT_EQ(badgeRect.AnchoredPosition(), (Engine::Vector2{600 - 332, 700 - 232}));
}

TEST_F(UILayout, CanvasScalesItsReferenceToTheScreen) {
    // No renderer: the default 720 x 1280 screen; a half-size reference doubles everything.
    Engine::GameObject& canvas = MakeCanvas("Canvas", 0);
    canvas.GetComponent<Engine::UI::Canvas>()->ReferenceResolution = {360, 640};
    Engine::GameObject& box = MakeElement(canvas, "Box", {10, 10, 100, 50});
    UI.UpdateLayout();
    EXPECT_FLOAT_EQ(canvas.GetComponent<Engine::UI::Canvas>()->ScaleFactor(), 2.0f);
    // Given in the canvas's own units with the origin at its centre, hence half of 360 and of 640
    // below zero.
    EXPECT_EQ(canvas.GetComponent<Engine::UI::Canvas>()->LocalRect(), (Rect{-180, -320, 360, 640}));
    EXPECT_EQ(box.GetComponent<RectTransform>()->WorldRect(), (Rect{20, 20, 200, 100}));
}

TEST_F(UILayout, VerticalLayoutLinesUpSixRowsMountedAnywhere) {
    Engine::GameObject& canvas = MakeCanvas("Canvas", 0);
    Engine::GameObject& list = MakeElement(canvas, "StatsRoot", {20, 100, 680, 800}, false);
    auto& group = list.AddComponent<Engine::UI::VerticalLayoutGroup>();
    group.PaddingTop = 10;
    group.PaddingLeft = 5;
    group.PaddingRight = 5;
    group.Spacing = 8;
    Engine::GameObject& pool = MakeElement(canvas, "Pool", {0, 0, 10, 10}, false);

    // Rows come from a pool, scattered, and are mounted keeping their world position.
    for (int i = 0; i < 6; ++i) {
        Engine::GameObject& row = MakeElement(pool, "Row" + std::to_string(i), {float(37 * i), float(11 * i), 300, 90});
        // Lays the row out in the pool first, so it has a settled world position to keep when it
        // is mounted.
        UI.UpdateLayout();
        row.GetTransform().SetParent(&list.GetTransform(), true);
    }
    // An inactive row takes no place.
    MakeElement(list, "Hidden", {0, 0, 300, 90}).SetActive(false);
    UI.UpdateLayout();

    int i = 0;
    for (Engine::GameObject& row : list.Children()) {
        if (!row.ActiveSelf()) continue;
        // The list's top is at 100 + 800 = 900, and a row takes 90 plus a gap of 8. Row 0 has its
        // top at 890 and row 1 at 792. The width is 680 less both paddings, not the row's own 300.
        const float top = 900 - 10 - static_cast<float>(i) * 98;
        EXPECT_EQ(row.GetComponent<RectTransform>()->WorldRect(), (Rect{25, top - 90, 670, 90})) << row.Name();
        ++i;
    }
    // Makes sure the loop checked all six rows and did not pass by finding fewer.
    EXPECT_EQ(i, 6);
}

TEST_F(UILayout, FindsTheFirstCanvasAndCameraIncludingInactiveOnes) {
    Engine::GameObject& holder = Scene.CreateObject("Holder");
    holder.SetActive(false);
    Engine::GameObject& canvasObject = holder.CreateChild("Canvas");
    auto& canvas = canvasObject.AddComponent<Engine::UI::Canvas>();
    Engine::GameObject& cameraObject = holder.CreateChild("Camera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();

    // Canvas and camera are not switched off themselves, but an inactive parent is enough to hide
    // them from the default search; passing true includes them.
    EXPECT_EQ(Scene.FindFirstObjectOfType<Engine::UI::Canvas>(), nullptr);
    EXPECT_EQ(Scene.FindFirstObjectOfType<Engine::UI::Canvas>(true), &canvas);
    EXPECT_EQ(Scene.FindFirstObjectOfType<Engine::Camera>(), nullptr);
    EXPECT_EQ(Scene.FindFirstObjectOfType<Engine::Camera>(true), &camera);
    holder.SetActive(true);
    EXPECT_EQ(Scene.FindFirstObjectOfType<Engine::UI::Canvas>(), &canvas);
}

}  // namespace
