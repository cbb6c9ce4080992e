#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/RenderTypes.h"

namespace Engine::UI {

// Sizes of text at a font size, so rich text lays out without knowing the font (tests give a
// fixed-advance fake; the renderer's font backs the real one). All values in logical pixels.
class IGlyphMetrics {
public:
    virtual ~IGlyphMetrics() = default;
    // Advance width of the UTF-8 run `text` at `fontSize`.
    virtual float MeasureWidth(std::string_view text, float fontSize) const = 0;
    // Height of one line of `fontSize` (baseline to baseline).
    virtual float LineHeight(float fontSize) const = 0;
    // Height of the glyph box above the baseline at `fontSize`.
    virtual float Ascent(float fontSize) const = 0;
};

// One piece of parsed rich text: a run of text in one style, an inline sprite, or a line break.
struct RichTextSpan {
    enum class Kind { Text, Sprite, LineBreak };
    Kind Type = Kind::Text;
    std::string Text;      // Text only
    int SpriteIndex = -1;  // Sprite only: index into the label's sprite set
    float FontSize = 0.0f;
    Color Tint = Color::White();

    friend bool operator==(const RichTextSpan&, const RichTextSpan&) = default;
};

// Splits `text` into spans. Markup: "\n" breaks the line; <color=#RRGGBB> or <color=#RRGGBBAA>
// until </color>, <size=N> (N logical pixels, > 0) until </size>, both nesting; <sprite=N>
// puts sprite N (>= 0) inline. A tag that is not one of these, or is malformed, stays as
// literal text; an unmatched closing tag is dropped. Adjacent text in one style is one span.
std::vector<RichTextSpan> ParseRichText(std::string_view text, float fontSize, Color tint);
// The same into `spans`, whose spans and strings keep their room: parsing a text that changed
// into the list of the last one allocates nothing unless the new one needs more.
void ParseRichText(std::string_view text, float fontSize, Color tint, std::vector<RichTextSpan>& spans);

// A run of text placed in a text box: box-local coordinates, origin at the box's top-left
// corner, y down (the order lines are read in).
struct PlacedTextRun {
    std::string Text;
    float X = 0.0f;
    float Top = 0.0f;  // top of the run's glyph box (its baseline minus its ascent)
    float Width = 0.0f;
    float FontSize = 0.0f;
    Color Tint = Color::White();
};

// An inline sprite placed in a text box (same coordinates as PlacedTextRun).
struct PlacedSprite {
    int Index = -1;
    float X = 0.0f;
    float Top = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

struct TextLayout {
    std::vector<PlacedTextRun> Runs;
    std::vector<PlacedSprite> Sprites;
    int LineCount = 0;
    // Extent of the laid-out text (widest line, sum of line heights).
    float Width = 0.0f;
    float Height = 0.0f;
};

struct TextLayoutOptions {
    float BoxWidth = 0.0f;
    float BoxHeight = 0.0f;
    HorizontalAlign Horizontal = HorizontalAlign::Left;
    VerticalAlign Vertical = VerticalAlign::Top;
    // Width over height of sprite `index`; none (or a non-positive answer) means square.
    // An inline sprite is as tall as its font size.
    std::function<float(int index)> SpriteAspect;
};

// Rich text measured once (the costly part: every run's glyphs), to be placed in boxes of any
// size and alignment by PlaceRichText.
struct MeasuredText {
    struct Item {
        std::size_t Span = 0;  // index into Spans
        float Width = 0.0f;
        float Ascent = 0.0f;
    };
    struct Line {
        std::vector<Item> Items;
        float Width = 0.0f;
        float Height = 0.0f;
        float Ascent = 0.0f;
    };
    std::vector<RichTextSpan> Spans;
    std::vector<Line> Lines;
    float Width = 0.0f;
    float Height = 0.0f;
};
// Measures `spans` (kept in the result) line by line; `spriteAspect` as TextLayoutOptions's.
MeasuredText MeasureRichText(std::vector<RichTextSpan> spans, const IGlyphMetrics& metrics,
                             const std::function<float(int index)>& spriteAspect);
// Measures `text.Spans` again in place, over the lines it held, which keep their room.
void MeasureRichText(MeasuredText& text, const IGlyphMetrics& metrics,
                     const std::function<float(int index)>& spriteAspect);
// What best fit did to a measured text: the factor on every span's size, and whether the text
// is still larger than its box at the smallest size (it is then clipped at the box).
struct FitResult {
    float Scale = 1.0f;
    bool Clipped = false;
};
// Best fit: `text`, measured with its spans at their full sizes (`fontSize` the size in force
// outside markup), is measured again at the largest size that fits `boxWidth` x `boxHeight`,
// stepping down from `fontSize` by whole units to `minFontSize` (no lower); every span keeps
// its share of the size, sprites too. Text that fits at its full size is left as it was;
// text that fits at no step is measured at `minFontSize` and comes back clipped.
FitResult FitRichText(MeasuredText& text, const IGlyphMetrics& metrics,
                      const std::function<float(int index)>& spriteAspect, float fontSize, float minFontSize,
                      float boxWidth, float boxHeight);
// Places measured text in the box of `options` (its SpriteAspect is not used), into `layout`,
// whose lists and strings keep their room: placing the same text again allocates nothing.
void PlaceRichText(const MeasuredText& text, const TextLayoutOptions& options, TextLayout& layout);
// Places `spans` line by line: each line is as tall as its tallest item and items share the
// line's baseline; lines are aligned in the box by `options` (text may overflow the box; it
// is not wrapped or clipped).
TextLayout LayoutRichText(const std::vector<RichTextSpan>& spans, const IGlyphMetrics& metrics,
                          const TextLayoutOptions& options);

}  // namespace Engine::UI
