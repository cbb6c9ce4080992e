/*
 * Exercises rich text in its two stages: parsing turns a marked-up string into spans with their
 * own size and tint, and layout turns spans into lines of placed text runs and sprites. Glyph
 * metrics are fixed ratios of the font size, so the expected positions can be worked out by hand;
 * Top grows downward from the top of the box. The last test writes many texts into one set of
 * lists and compares each result with a new parse and measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

namespace {

using Engine::Color;
using Engine::HorizontalAlign;
using Engine::VerticalAlign;
using Engine::UI::RichTextSpan;
using Kind = Engine::UI::RichTextSpan::Kind;

// Every code point advances half the font size; lines are 1.25 sizes tall with the baseline
// at 1.0 size from the line top.
class FixedMetrics final : public Engine::UI::IGlyphMetrics {
public:
    float MeasureWidth(std::string_view text, float fontSize) const override {
        float count = 0;
        for (unsigned char c : text) {
            // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte
            // letter counts once: of C3 A9, only C3 is counted.
            if ((c & 0xC0) != 0x80) ++count;
        }
        return count * fontSize * 0.5f;
    }
    float LineHeight(float fontSize) const override { return fontSize * 1.25f; }
    float Ascent(float fontSize) const override { return fontSize; }
};

const Color White = Color::White();
const Color Red{1.0f, 0.0f, 0.0f, 1.0f};

// The defaults match the base style the parser is given, so a case names a size or tint only where
// markup changes it. Index -1 marks a span that is not a sprite.
RichTextSpan Text(std::string text, float size = 20, Color tint = White) {
    return {Kind::Text, std::move(text), -1, size, tint};
}
RichTextSpan Sprite(int index, float size = 20, Color tint = White) { return {Kind::Sprite, {}, index, size, tint}; }
RichTextSpan Break(float size = 20, Color tint = White) { return {Kind::LineBreak, {}, -1, size, tint}; }

TEST(RichText, ParsesMarkupIntoStyledSpans) {
    struct Case {
        const char* Input;
        std::vector<RichTextSpan> Expected;
    };
    // Styles nest: in the size case 40 gives way to 10, the first closing tag brings back 40 and
    // the second the base 20. A valid tag that only sets a style makes no span, and rejected
    // markup stays joined to the text around it in one span. The alpha digits 80 are hexadecimal,
    // so 128 of 255.
    const Case cases[] = {
        {"enhance\n<sprite=0>5", {Text("enhance"), Break(), Sprite(0), Text("5")}},
        {"a<color=#FF0000>b</color>c", {Text("a"), Text("b", 20, Red), Text("c")}},
        {"<color=#FF000080>x", {Text("x", 20, {1, 0, 0, 128.0f / 255.0f})}},
        {"<size=40>big<size=10>s</size>B</size>n", {Text("big", 40), Text("s", 10), Text("B", 40), Text("n")}},
        {"<size=30><color=#FF0000><sprite=2></color></size>", {Sprite(2, 30, Red)}},
        // Not markup: kept as the text the author wrote.
        {"a<b>c", {Text("a<b>c")}},
        {"<color=red>x", {Text("<color=red>x")}},
        {"<color=#FF00>x", {Text("<color=#FF00>x")}},
        {"<size=-3>x<size=0>", {Text("<size=-3>x<size=0>")}},
        {"<sprite=-1><sprite=x>", {Text("<sprite=-1><sprite=x>")}},
        {"1 < 2 <size=30>3", {Text("1 < 2 "), Text("3", 30)}},
        {"open <", {Text("open <")}},
        // An unmatched closing tag is dropped; the label's own style is never popped.
        {"</color>x</size>", {Text("x")}},
        {"", {}},
        {"\n\n", {Break(), Break()}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::UI::ParseRichText(c.Input, 20, White), c.Expected) << c.Input;
    }
}

TEST(RichText, LaysOutAPriceLineWithAnInlineSprite) {
    const FixedMetrics metrics;
    Engine::UI::TextLayoutOptions options;
    options.BoxWidth = 200;
    options.BoxHeight = 100;
    options.Horizontal = HorizontalAlign::Center;
    options.Vertical = VerticalAlign::Middle;
    // Aspect is width over height, so sprite 0 at size 20 becomes 30 wide. Asking for a wrong
    // index would give 20 and fail the width check.
    options.SpriteAspect = [](int index) { return index == 0 ? 1.5f : 1.0f; };

    const auto layout =
        Engine::UI::LayoutRichText(Engine::UI::ParseRichText("enhance\n<sprite=0>15", 20, White), metrics, options);

    ASSERT_EQ(layout.LineCount, 2);
    EXPECT_FLOAT_EQ(layout.Height, 50);  // two lines of 25
    EXPECT_FLOAT_EQ(layout.Width, 70);   // "enhance": 7 x 10
    ASSERT_EQ(layout.Runs.size(), 2u);
    ASSERT_EQ(layout.Sprites.size(), 1u);

    // Block centred vertically: top at (100 - 50) / 2.
    EXPECT_EQ(layout.Runs[0].Text, "enhance");
    EXPECT_FLOAT_EQ(layout.Runs[0].X, 65);  // (200 - 70) / 2
    EXPECT_FLOAT_EQ(layout.Runs[0].Top, 25);

    // Second line: sprite 30 wide (aspect 1.5 at size 20) then "15" (20): 50 wide, centred.
    const auto& sprite = layout.Sprites[0];
    EXPECT_EQ(sprite.Index, 0);
    EXPECT_FLOAT_EQ(sprite.X, 75);
    // The second line starts at 25 + 25, and the sprite is as tall as the ascent of 20, so it
    // reaches the line top.
    EXPECT_FLOAT_EQ(sprite.Top, 50);
    EXPECT_FLOAT_EQ(sprite.Width, 30);
    EXPECT_FLOAT_EQ(sprite.Height, 20);
    EXPECT_EQ(layout.Runs[1].Text, "15");
    // Starts where the sprite ends, 75 + 30: runs and sprites are in separate lists but follow one
    // another along the line.
    EXPECT_FLOAT_EQ(layout.Runs[1].X, 105);
    EXPECT_FLOAT_EQ(layout.Runs[1].Top, 50);
    EXPECT_FLOAT_EQ(layout.Runs[1].Width, 20);
}

TEST(RichText, MixedSizesShareABaselineAndAlignRightOrBottom) {
    const FixedMetrics metrics;
    Engine::UI::TextLayoutOptions options;
    options.BoxWidth = 100;
    options.BoxHeight = 100;
    options.Horizontal = HorizontalAlign::Right;
    options.Vertical = VerticalAlign::Bottom;

    const auto layout =
        Engine::UI::LayoutRichText(Engine::UI::ParseRichText("a<size=40>B</size>\n\nc", 20, White), metrics, options);

    ASSERT_EQ(layout.LineCount, 3);
    // Lines: 50 (tallest item 40), an empty line of 25, then 25.
    EXPECT_FLOAT_EQ(layout.Height, 100);
    // The runs are a, B and c: the style change splits the first line in two, and the empty line
    // adds height but no run. The block is exactly as tall as the box, so bottom alignment moves
    // it by 0.
    ASSERT_EQ(layout.Runs.size(), 3u);
    // First line: baseline at 40; "a" (20) sits 20 lower than "B" (40).
    EXPECT_FLOAT_EQ(layout.Runs[0].Top, 20);
    EXPECT_FLOAT_EQ(layout.Runs[1].Top, 0);
    EXPECT_FLOAT_EQ(layout.Runs[0].X, 70);  // 100 - (10 + 20)
    EXPECT_FLOAT_EQ(layout.Runs[1].X, 80);
    EXPECT_FLOAT_EQ(layout.Runs[2].Top, 75);
    EXPECT_FLOAT_EQ(layout.Runs[2].X, 90);
}

TEST(RichText, EmptyTextLaysOutNothing) {
    const FixedMetrics metrics;
    // No spans means no lines at all, not one blank line with a height.
    const auto layout = Engine::UI::LayoutRichText({}, metrics, {});
    EXPECT_EQ(layout.LineCount, 0);
    EXPECT_TRUE(layout.Runs.empty());
    EXPECT_FLOAT_EQ(layout.Height, 0);
}

// A label parses and measures each new text into the lists of the one before: the result must
// be what a fresh parse and measure give, whatever the earlier text held (more spans, more or
// fewer lines, sprites, a trailing break, nothing at all).
TEST(RichText, ParsingAndMeasuringOverAnEarlierTextGiveWhatFreshOnesGive) {
    const FixedMetrics metrics;
    const auto aspect = [](int index) { return index == 1 ? 2.0f : 1.0f; };
    // Their order is part of the test: the third text has four lines and the next just one, so
    // leftover lines or items would show.
    const std::vector<std::string> texts = {
        "a<color=#FF0000>b</color>c",
        "a\nb<sprite=1>",
        "a<color=#FF0000>b<size=30>c</size></color>\nd<sprite=1>\n\ne",
        "42",
        "<size=10>small\n</size>",
        "one\ntwo\nthree<sprite=0>",
        "",
        "<color=#00FF00>green</color> and <sprite=1> plain",
        "x",
    };
    // Lives across the whole loop, so each text is written over the spans and lines of the one
    // before.
    Engine::UI::MeasuredText kept;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        Engine::UI::ParseRichText(texts[i], 20, White, kept.Spans);
        const std::vector<RichTextSpan> fresh = Engine::UI::ParseRichText(texts[i], 20, White);
        ASSERT_EQ(kept.Spans, fresh);
        // Reads the spans just parsed into kept, so it must follow that parse.
        Engine::UI::MeasureRichText(kept, metrics, aspect);
        const Engine::UI::MeasuredText measured = Engine::UI::MeasureRichText(fresh, metrics, aspect);
        EXPECT_EQ(kept.Width, measured.Width);
        EXPECT_EQ(kept.Height, measured.Height);
        // The loop below indexes both lists, so unequal lengths have to end the test first.
        ASSERT_EQ(kept.Lines.size(), measured.Lines.size());
        for (std::size_t line = 0; line < measured.Lines.size(); ++line) {
            const auto& a = kept.Lines[line];
            const auto& b = measured.Lines[line];
            EXPECT_EQ(a.Width, b.Width);
            EXPECT_EQ(a.Height, b.Height);
            EXPECT_EQ(a.Ascent, b.Ascent);
            ASSERT_EQ(a.Items.size(), b.Items.size());
            for (std::size_t item = 0; item < b.Items.size(); ++item) {
                EXPECT_EQ(a.Items[item].Span, b.Items[item].Span);
                EXPECT_EQ(a.Items[item].Width, b.Items[item].Width);
                EXPECT_EQ(a.Items[item].Ascent, b.Items[item].Ascent);
            }
        }
    }
}

}  // namespace
