/*
 * Turns marked-up text into placed runs and sprites in three steps. Parsing splits it into spans
 * that carry their size and tint, measuring groups span indices into lines with widths, heights
 * and ascents, and placing turns those lines into box coordinates for an alignment. Best fit sits
 * between the last two: it rescales the spans and measures again. The versions that write into a
 * caller's object overwrite entries by a running count and trim the rest at the end, so buffers
 * carry over from one text to the next.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/scene/ScratchVector.h"

namespace Engine::UI {

namespace {

std::optional<int> ParseHexByte(std::string_view two) {
    int value = 0;
    const auto [end, error] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
    // from_chars stops at the first character it cannot use, so "1G" would pass as 1 without the
    // end check.
    if (error != std::errc{} || end != two.data() + two.size()) return std::nullopt;
    return value;
}

std::optional<Color> ParseHexColor(std::string_view value) {
    if (value.size() < 2 || value.front() != '#') return std::nullopt;
    value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8) return std::nullopt;
    // Alpha stays 1 when only six digits are given: "#FF8000" becomes 1, 128/255 (about 0.5), 0,
    // 1.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < value.size() / 2; ++i) {
        const auto byte = ParseHexByte(value.substr(i * 2, 2));
        if (!byte) return std::nullopt;
        channels[i] = static_cast<float>(*byte) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<float> ParseSize(std::string_view value) {
    float size = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The whole value has to be a number; "20px" is refused.
    if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", which would spoil every width and height computed
    // later.
    if (!std::isfinite(size) || size <= 0.0f) return std::nullopt;
    return size;
}

std::optional<int> ParseIndex(std::string_view value) {
    int index = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
    if (error != std::errc{} || end != value.data() + value.size() || index < 0) return std::nullopt;
    return index;
}

// Writes spans over the ones a list already holds, so parsing into a kept list reuses their
// room; the style stacks are borrowed for the call.
class SpanBuilder {
public:
    // The starting style goes in first and the pops leave it there, so Size and Tint have an entry
    // to read throughout the parse.
    SpanBuilder(float fontSize, Color tint, std::vector<RichTextSpan>& spans) : _spans(spans) {
        _sizes->push_back(fontSize);
        _tints->push_back(tint);
    }

    float Size() const { return _sizes->back(); }
    Color Tint() const { return _tints->back(); }

    void PushSize(float size) { _sizes->push_back(size); }
    void PushTint(Color tint) { _tints->push_back(tint); }
    // The outermost style is the label's own and cannot be closed.
    void PopSize() {
        if (_sizes->size() > 1) _sizes->pop_back();
    }
    void PopTint() {
        if (_tints->size() > 1) _tints->pop_back();
    }

    void AddText(std::string_view text) {
        if (text.empty()) return;
        if (_used > 0) {
            RichTextSpan& last = _spans[_used - 1];
            // Literal text can arrive in pieces: "a<b" is added as "a", "<" and "b", and joining
            // them here leaves a single span to measure.
            if (last.Type == RichTextSpan::Kind::Text && last.FontSize == Size() && last.Tint == Tint()) {
                last.Text.append(text);
                return;
            }
        }
        Next(RichTextSpan::Kind::Text, -1).Text.assign(text);
    }
    void AddSprite(int index) { Next(RichTextSpan::Kind::Sprite, index); }
    void AddLineBreak() { Next(RichTextSpan::Kind::LineBreak, -1); }

    // Drops the spans left over from what the list held before.
    void Finish() { _spans.resize(_used); }

private:
    // Sets each field of the span, because the entry may still hold an older text's values. The
    // reference lasts only until the list grows again.
    RichTextSpan& Next(RichTextSpan::Kind type, int spriteIndex) {
        if (_used == _spans.size()) _spans.emplace_back();
        RichTextSpan& span = _spans[_used++];
        span.Type = type;
        span.Text.clear();
        span.SpriteIndex = spriteIndex;
        span.FontSize = Size();
        span.Tint = Tint();
        return span;
    }

    // Size and tint have separate stacks, so closing tags may cross: "</color>" ends the tint even
    // while a later size is still open.
    ScratchVector<float> _sizes;
    ScratchVector<Color> _tints;
    std::vector<RichTextSpan>& _spans;
    std::size_t _used = 0;
};

// Applies `tag` (the text between '<' and '>') and answers whether it was markup.
bool ApplyTag(std::string_view tag, SpanBuilder& builder) {
    // Closing tags count as markup even when there is nothing left to pop, which is what drops
    // unmatched ones from the output.
    if (tag == "/color") {
        builder.PopTint();
        return true;
    }
    if (tag == "/size") {
        builder.PopSize();
        return true;
    }
    const auto equals = tag.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = tag.substr(0, equals);
    const std::string_view value = tag.substr(equals + 1);
    if (name == "color") {
        if (const auto tint = ParseHexColor(value)) {
            builder.PushTint(*tint);
            return true;
        }
    } else if (name == "size") {
        if (const auto size = ParseSize(value)) {
            builder.PushSize(*size);
            return true;
        }
    } else if (name == "sprite") {
        if (const auto index = ParseIndex(value)) {
            builder.AddSprite(*index);
            return true;
        }
    }
    // A known name with a bad value ends up here too, so "<size=abc>" is shown as typed.
    return false;
}

}  // namespace

std::vector<RichTextSpan> ParseRichText(std::string_view text, float fontSize, Color tint) {
    std::vector<RichTextSpan> spans;
    ParseRichText(text, fontSize, tint, spans);
    return spans;
}

// Copies plain text up to the next '<' or line break, then handles that one character or tag. Each
// round moves `pos` forward by at least one, so the loop ends on any input.
void ParseRichText(std::string_view text, float fontSize, Color tint, std::vector<RichTextSpan>& spans) {
    SpanBuilder builder(fontSize, tint, spans);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t special = text.find_first_of("<\n", pos);
        if (special == std::string_view::npos) {
            builder.AddText(text.substr(pos));
            break;
        }
        builder.AddText(text.substr(pos, special - pos));
        if (text[special] == '\n') {
            builder.AddLineBreak();
            pos = special + 1;
            continue;
        }
        const std::size_t close = text.find('>', special + 1);
        // A '<' that opens a second tag before this one closes is literal text.
        const std::size_t nextOpen = text.find('<', special + 1);
        // In "<<size=20>" the first '<' is followed by another before the '>', so it stays text
        // and the second one still opens a tag.
        if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen) &&
            ApplyTag(text.substr(special + 1, close - special - 1), builder)) {
            pos = close + 1;
        } else {
            // Only the '<' itself is taken as text; what follows is scanned again, so a line break
            // or a tag further on is still found.
            builder.AddText(text.substr(special, 1));
            pos = special + 1;
        }
    }
    builder.Finish();
}

MeasuredText MeasureRichText(std::vector<RichTextSpan> spans, const IGlyphMetrics& metrics,
                             const std::function<float(int index)>& spriteAspect) {
    MeasuredText text;
    text.Spans = std::move(spans);
    MeasureRichText(text, metrics, spriteAspect);
    return text;
}

void MeasureRichText(MeasuredText& text, const IGlyphMetrics& metrics,
                     const std::function<float(int index)>& spriteAspect) {
    auto spriteWidth = [&](const RichTextSpan& span) {
        float aspect = spriteAspect ? spriteAspect(span.SpriteIndex) : 1.0f;
        // Written as a negation so that NaN is caught as well. A sprite of aspect 1.5 at size 20
        // is 30 wide.
        if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
        return span.FontSize * aspect;
    };

    std::vector<MeasuredText::Line>& lines = text.Lines;
    std::size_t used = 0;
    // The lines a kept text held before serve again, emptied but with their room.
    auto nextLine = [&lines, &used]() -> MeasuredText::Line& {
        if (used == lines.size()) lines.emplace_back();
        MeasuredText::Line& line = lines[used++];
        line.Items.clear();
        line.Width = 0.0f;
        line.Height = 0.0f;
        line.Ascent = 0.0f;
        return line;
    };
    // There is at least one line from here on, which the lines.back() below relies on. The pointer
    // is taken anew at each break because adding a line can move the others.
    MeasuredText::Line* line = &nextLine();
    for (std::size_t index = 0; index < text.Spans.size(); ++index) {
        const RichTextSpan& span = text.Spans[index];
        // A line break still gives its (possibly empty) line the height of the size in force.
        line->Height = std::max(line->Height, metrics.LineHeight(span.FontSize));
        line->Ascent = std::max(line->Ascent, metrics.Ascent(span.FontSize));
        if (span.Type == RichTextSpan::Kind::LineBreak) {
            line = &nextLine();
            continue;
        }
        const float width = span.Type == RichTextSpan::Kind::Sprite ? spriteWidth(span)
                                                                    : metrics.MeasureWidth(span.Text, span.FontSize);
        // Sprites get the ascent of text of their size, so placing can treat both kinds alike.
        line->Items.push_back({index, width, metrics.Ascent(span.FontSize)});
        line->Width += width;
    }
    lines.resize(used);
    // A trailing empty line (text ending in "\n") is as tall as the last size in force.
    if (lines.back().Height == 0.0f && !text.Spans.empty()) {
        lines.back().Height = metrics.LineHeight(text.Spans.back().FontSize);
        lines.back().Ascent = metrics.Ascent(text.Spans.back().FontSize);
    }
    text.Width = 0.0f;
    text.Height = 0.0f;
    // An empty text keeps its one line but measures 0 by 0.
    if (text.Spans.empty()) return;
    for (const MeasuredText::Line& line : lines) {
        text.Width = std::max(text.Width, line.Width);
        text.Height += line.Height;
    }
}

FitResult FitRichText(MeasuredText& text, const IGlyphMetrics& metrics,
                      const std::function<float(int index)>& spriteAspect, float fontSize, float minFontSize,
                      float boxWidth, float boxHeight) {
    const auto fits = [&] { return text.Width <= boxWidth && text.Height <= boxHeight; };
    // Judges by the extent already in `text`, so it must have been measured at its full sizes
    // before the call. The size check also keeps the divisions by `fontSize` below valid.
    if (fits() || !(fontSize > 0.0f)) return {};
    // Every try scales the full sizes, so a text shrunk over several steps does not drift.
    ScratchVector<float> fullSizes;
    for (const RichTextSpan& span : text.Spans) fullSizes->push_back(span.FontSize);
    // The size `text` is measured at right now; asking for the same size again costs no measuring.
    float measured = fontSize;
    const auto fitsAt = [&](float size) {
        if (size != measured) {
            for (std::size_t i = 0; i < text.Spans.size(); ++i)
                text.Spans[i].FontSize = (*fullSizes)[i] * size / fontSize;
            MeasureRichText(text, metrics, spriteAspect);
            measured = size;
        }
        return fits();
    };
    // Keeps the minimum between 0 and the full size, so a minimum above the font size never
    // enlarges the text.
    const float floorSize = std::min(fontSize, std::max(minFontSize, 0.0f));
    // Whole steps below the full size; the first try is where the overflow says the text would
    // fit, as widths grow about linearly with the size, and it moves a step at a time from there.
    const float largestStep = std::ceil(fontSize) - 1.0f;
    // The largest step is 23 for size 24 and 24 for size 24.5. If the minimum lies above it, only
    // the minimum is tried.
    if (largestStep >= floorSize) {
        // Text 150 wide in a box of 100 at size 24 is over by 1.5, so the first try is 16. The
        // tiny lower bound avoids dividing by an empty box.
        const float over = std::max(text.Width / std::max(boxWidth, 1e-6f), text.Height / std::max(boxHeight, 1e-6f));
        const float guess = std::floor(fontSize / over);
        // The clamp's bounds cannot cross, as the largest step is a whole number no smaller than
        // the floor.
        float size = std::isfinite(guess) ? std::clamp(guess, std::ceil(floorSize), largestStep) : largestStep;
        if (fitsAt(size)) {
            while (size + 1.0f <= largestStep && fitsAt(size + 1.0f)) size += 1.0f;
            // The climb may have stopped on a size that failed and left the text measured at it;
            // this brings the text back to the size that fits.
            fitsAt(size);
            return {size / fontSize, false};
        }
        // The first try was too large, so walk down and stop at the first size that fits.
        for (size -= 1.0f; size >= floorSize; size -= 1.0f) {
            if (fitsAt(size)) return {size / fontSize, false};
        }
    }
    // Reached when no whole step fits. The minimum may be fractional, so it gets a try of its own,
    // and the text stays measured at it either way.
    const bool clipped = !fitsAt(floorSize);
    return {floorSize / fontSize, clipped};
}

void PlaceRichText(const MeasuredText& text, const TextLayoutOptions& options, TextLayout& layout) {
    std::size_t runs = 0;
    std::size_t sprites = 0;
    layout.LineCount = 0;
    layout.Width = 0.0f;
    layout.Height = 0.0f;
    // Text without spans gives no lines at all, although its measurement holds an empty one.
    if (!text.Spans.empty()) {
        layout.LineCount = static_cast<int>(text.Lines.size());
        layout.Width = text.Width;
        layout.Height = text.Height;
        float top = 0.0f;
        // Text taller than the box gets a negative top: 60 in a box of 40 starts at -10 and sticks
        // out equally at both ends.
        if (options.Vertical == VerticalAlign::Middle) top = (options.BoxHeight - layout.Height) * 0.5f;
        if (options.Vertical == VerticalAlign::Bottom) top = options.BoxHeight - layout.Height;

        for (const MeasuredText::Line& line : text.Lines) {
            float x = 0.0f;
            if (options.Horizontal == HorizontalAlign::Center) x = (options.BoxWidth - line.Width) * 0.5f;
            if (options.Horizontal == HorizontalAlign::Right) x = options.BoxWidth - line.Width;
            const float baseline = top + line.Ascent;
            for (const MeasuredText::Item& item : line.Items) {
                const RichTextSpan& span = text.Spans[item.Span];
                // Smaller items are lowered to the shared baseline: in a line of ascent 16, an
                // item of ascent 8 starts 8 below the line's top.
                const float itemTop = baseline - item.Ascent;
                if (span.Type == RichTextSpan::Kind::Sprite) {
                    if (sprites == layout.Sprites.size()) layout.Sprites.emplace_back();
                    layout.Sprites[sprites++] = {span.SpriteIndex, x, itemTop, item.Width, span.FontSize};
                } else {
                    if (runs == layout.Runs.size()) layout.Runs.emplace_back();
                    PlacedTextRun& run = layout.Runs[runs++];
                    run.Text.assign(span.Text);
                    run.X = x;
                    run.Top = itemTop;
                    run.Width = item.Width;
                    run.FontSize = span.FontSize;
                    run.Tint = span.Tint;
                }
                x += item.Width;
            }
            top += line.Height;
        }
    }
    // Drops entries left from a longer text placed in the same layout before.
    layout.Runs.resize(runs);
    layout.Sprites.resize(sprites);
}

TextLayout LayoutRichText(const std::vector<RichTextSpan>& spans, const IGlyphMetrics& metrics,
                          const TextLayoutOptions& options) {
    TextLayout layout;
    PlaceRichText(MeasureRichText(spans, metrics, options.SpriteAspect), options, layout);
    return layout;
}

}  // namespace Engine::UI
