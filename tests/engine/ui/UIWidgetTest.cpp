/*
 * Checks fill amounts, slider values and label positions by arithmetic, without drawing a frame.
 * The first two tests build elements under a canvas, set values on the components, call
 * UI.UpdateLayout() and only then read the world rectangles, since a rectangle is worked out
 * during that call. The label test skips this and asks the label directly for its runs and
 * sprites, with simple glyph metrics that make each expected position a round number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UIFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

namespace {

using Engine::UI::Rect;
using Engine::UI::RectTransform;

class UIWidget : public UITest::UIFixture {};

TEST_F(UIWidget, ImageAndSliderClampWhatTheyAreGiven) {
    Engine::GameObject& canvas = MakeCanvas("Canvas", 0);
    auto& image = *MakeElement(canvas, "Cooldown", {0, 0, 100, 100}).GetComponent<Engine::UI::Image>();
    Engine::GameObject& bar = MakeElement(canvas, "Bar", {0, 200, 200, 20});
    Engine::GameObject& fill = MakeFullArea(bar, "Fill");
    auto& slider = bar.AddComponent<Engine::UI::Slider>();
    slider.SetFillRect(fill.GetComponent<RectTransform>());

    struct Case {
        float Given;
        float Expected;
    };
    const Case cases[] = {{0.5f, 0.5f},
                          {1.02f, 1.0f},
                          {-0.1f, 0.0f},
                          {std::nanf(""), 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f}};
    // NaN and infinity both end at 0, so infinity counts as no valid value and isn't clamped to 1
    // as 1.02 is.
    for (const Case& c : cases) {
        image.SetFillAmount(c.Given);
        slider.SetValue(c.Given);
        UI.UpdateLayout();
        EXPECT_EQ(image.FillAmount(), c.Expected) << c.Given;
        EXPECT_EQ(slider.Value(), c.Expected) << c.Given;
        // The bar is 200 wide, so 0.5 gives a fill 100 wide from the bar's left edge, and NaN one
        // of width 0.
        EXPECT_EQ(fill.GetComponent<RectTransform>()->WorldRect(), (Rect{0, 200, 200 * c.Expected, 20})) << c.Given;
    }
}

TEST_F(UIWidget, SliderWorksAsAHealthBarUnderAWorldObject) {
    // A unit in the world carries a world-space canvas with the bar: 2 x 0.2 world units.
    Engine::GameObject& unit = Scene.CreateObject("Unit");
    unit.GetTransform().SetPosition({3, 1, 0});
    Engine::GameObject& barObject = unit.CreateChild("HealthBar");
    barObject.GetTransform().SetLocalPosition({0, 1.5f, 0});
    barObject.AddComponent<RectTransform>().SetSizeDelta({2, 0.2f});
    barObject.AddComponent<Engine::UI::Canvas>().RenderMode = Engine::UI::CanvasRenderMode::WorldSpace;
    Engine::GameObject& fill = MakeFullArea(barObject, "Fill");
    auto& slider = barObject.AddComponent<Engine::UI::Slider>();
    slider.SetFillRect(fill.GetComponent<RectTransform>());

    slider.SetValue(0.25f);
    UI.UpdateLayout();
    const Rect filled = fill.GetComponent<RectTransform>()->WorldRect();
    // The bar's centre is (3, 1) + (0, 1.5) = (3, 2.5). Half of 2 x 0.2 off that puts its corner
    // at (2, 2.4), and a quarter of the width is 0.5.
    EXPECT_NEAR(filled.X, 2.0f, 1e-5f);
    EXPECT_NEAR(filled.Y, 2.4f, 1e-5f);
    EXPECT_NEAR(filled.Width, 0.5f, 1e-5f);
    EXPECT_NEAR(filled.Height, 0.2f, 1e-5f);

    // The bar follows its unit, and takes no clicks on the screen.
    unit.GetTransform().SetPosition({-1, 0, 0});
    UI.UpdateLayout();
    EXPECT_NEAR(fill.GetComponent<RectTransform>()->WorldRect().X, -2.0f, 1e-5f);
    // The point lies within the bar's world rectangle, x -2 to 0 and y 1.4 to 1.6, so null can't
    // come from simply missing it.
    EXPECT_EQ(UI.Raycast({-1.5f, 1.5f}), nullptr);
}

TEST_F(UIWidget, LabelLaysOutItsRichTextInItsRectangle) {
    // Every code point half the size wide; lines 1.25 sizes tall, baseline at one size.
    struct Metrics final : Engine::UI::IGlyphMetrics {
        // size() counts bytes, which equals code points only for plain ASCII text like the one
        // here.
        float MeasureWidth(std::string_view text, float size) const override { return text.size() * size * 0.5f; }
        float LineHeight(float size) const override { return size * 1.25f; }
        float Ascent(float size) const override { return size; }
    } metrics;
    Engine::GameObject& canvas = MakeCanvas("Canvas", 0);
    auto& label = MakeElement(canvas, "Price", {0, 0, 200, 80}, false).AddComponent<Engine::UI::Label>();
    label.SetFontSize(20);
    label.SetHorizontal(Engine::HorizontalAlign::Right);
    label.SetText("enhance\n<sprite=0>5");

    const auto layout = label.Layout(metrics);
    ASSERT_EQ(layout.Sprites.size(), 1u);
    ASSERT_EQ(layout.Runs.size(), 2u);
    EXPECT_FLOAT_EQ(layout.Runs[0].X, 130);  // 200 - 7 x 10
    // The second line is a sprite 20 wide and a digit 10 wide: 200 - 30 = 170, with the digit
    // following at 190. Its top is one line height down, 20 x 1.25 = 25.
    EXPECT_FLOAT_EQ(layout.Sprites[0].X, 170);
    EXPECT_FLOAT_EQ(layout.Sprites[0].Top, 25);
    EXPECT_FLOAT_EQ(layout.Runs[1].X, 190);
    EXPECT_EQ(layout.Runs[1].Tint, label.GetColor());
}

}  // namespace
