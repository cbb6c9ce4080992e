/*
 * Checks how a label shrinks its text to fit its box. Simple made-up glyph metrics let each
 * expected size be worked out by hand. Each case sets up the same label, lays it out, and compares
 * the font size of each run, the sprite height and whether the result fits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

// Every code point half the size wide; lines 1.25 sizes tall, baseline at one size.
struct HalfWidthMetrics final : Engine::UI::IGlyphMetrics {
    // Counts bytes, which equals code points for the ASCII texts used here.
    float MeasureWidth(std::string_view text, float size) const override { return text.size() * size * 0.5f; }
    float LineHeight(float size) const override { return size * 1.25f; }
    float Ascent(float size) const override { return size; }
};

using LabelBestFit = UITest::UIFixture;

// A label of size 20 in a 200 x 80 box: a line of n letters is 10n wide at full size, 25 tall.
TEST_F(LabelBestFit, TakesTheLargestWholeSizeThatFitsDownToItsFloor) {
    struct Case {
        const char* Name;
        std::string Text;
        bool BestFit;
        float MinFontSize;
        // One size for each placed run, so five lines give five entries and a change of size
        // within a line gives two.
        std::vector<float> RunSizes;
        float SpriteHeight;  // 0: no sprite
        bool Fits;
    };
    const std::string letters25(25, 'a');
    // In the markup case, size 40 is twice the label's 20, so a fit of 13 gives 26 for the tagged
    // part; at 14 the line would be 70 + 140 = 210 wide. With the sprite, 16 would need 16 + 24 x
    // 8 = 208.
    const std::vector<Case> cases = {
        {"fits at full size: unchanged", "enhance", true, 10, {20}, 0, true},
        {"fills the box exactly: unchanged", std::string(20, 'a'), true, 10, {20}, 0, true},
        {"too wide: the largest whole size that fits (16 -> 200 wide, 17 -> 212.5)",
         letters25,
         true,
         10,
         {16},
         0,
         true},
        {"too tall: five lines of 1.25 x 12 = 75 fit, of 13 do not",
         "a\nb\nc\nd\ne",
         true,
         10,
         {12, 12, 12, 12, 12},
         0,
         true},
        {"markup sizes keep their share: 10 x 6.5 + 10 x 13 = 195",
         "abcdefghij<size=40>klmnopqrst</size>",
         true,
         10,
         {13, 26},
         0,
         true},
        {"a sprite shrinks with its line: 15 + 24 x 7.5 = 195",
         "<sprite=0>" + std::string(24, 'a'),
         true,
         10,
         {15},
         15,
         true},
        {"nothing fits above the floor: the floor", std::string(50, 'a'), true, 10, {10}, 0, false},
        {"a fractional floor is kept as it is", std::string(50, 'a'), true, 10.5f, {10.5f}, 0, false},
        {"a floor above the size: the size", letters25, true, 30, {20}, 0, false},
        {"best fit off: the full size, overflowing", letters25, false, 10, {20}, 0, false},
        {"empty text: nothing", "", true, 10, {}, 0, true},
    };
    HalfWidthMetrics metrics;
    Engine::GameObject& canvas = MakeCanvas("Canvas", 0);
    auto& label = MakeElement(canvas, "Counter", {0, 0, 200, 80}, false).AddComponent<Engine::UI::Label>();
    label.SetFontSize(20);
    // The label is shared, so each case sets all three properties, and the layout must not keep a
    // size from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        label.SetText(c.Text);
        label.SetBestFit(c.BestFit);
        label.SetMinFontSize(c.MinFontSize);
        const Engine::UI::TextLayout layout = label.Layout(metrics);
        std::vector<float> sizes;
        for (const Engine::UI::PlacedTextRun& run : layout.Runs) sizes.push_back(run.FontSize);
        EXPECT_EQ(sizes, c.RunSizes);
        if (c.SpriteHeight > 0) {
            // Stops the test before the index below could read an empty list.
            ASSERT_EQ(layout.Sprites.size(), 1u);
            EXPECT_FLOAT_EQ(layout.Sprites[0].Height, c.SpriteHeight);
        }
        // Text held at its floor may overflow, so fitting is compared with the expectation rather
        // than required.
        EXPECT_EQ(layout.Width <= 200 && layout.Height <= 80, c.Fits) << layout.Width << " x " << layout.Height;
    }
}

}  // namespace
