/*
 * Draws rich text and its inline sprites, redoing only the work whose inputs changed. DrawGraphic
 * resolves the sprite textures, then DrawnLayout measures the text and places it in the box, and
 * DrawnImage turns the placed runs into one image. Each stage compares a stored key with the
 * wanted one, and a new measurement forces both later stages to run again. The stages share member
 * buffers, so their order within a draw matters. Layout is a separate path that leaves these
 * caches alone.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "engine/render/IRenderer.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

namespace {

// With a line height of 40 the ascent is 32.
constexpr float AscentShare = 0.8f;

// `quad` (upright, its whole sprite) cut to the part inside `clip`, its source with it; false
// when nothing of it is inside.
bool ClipQuad(QuadCommand& quad, const RendererRect& clip) {
    const float left = quad.CenterX - quad.Width * 0.5f;
    const float top = quad.CenterY - quad.Height * 0.5f;
    const float x0 = std::max(left, clip.X);
    const float x1 = std::min(left + quad.Width, clip.X + clip.Width);
    const float y0 = std::max(top, clip.Y);
    const float y1 = std::min(top + quad.Height, clip.Y + clip.Height);
    // The negated comparisons also reject a quad whose position or size is NaN. Past this point
    // the quad's width and height are above zero, so the divisions below are defined.
    if (!(x1 > x0) || !(y1 > y0)) return false;
    // The source shares need the old Width and Height, so they come before those are overwritten.
    // A quad from x 10 to 30 clipped at 15 gets SourceX 0.25, SourceWidth 0.75, CenterX 22.5 and
    // Width 15.
    quad.SourceX = (x0 - left) / quad.Width;
    quad.SourceWidth = (x1 - x0) / quad.Width;
    quad.SourceY = (y0 - top) / quad.Height;
    quad.SourceHeight = (y1 - y0) / quad.Height;
    quad.CenterX = (x0 + x1) * 0.5f;
    quad.CenterY = (y0 + y1) * 0.5f;
    quad.Width = x1 - x0;
    quad.Height = y1 - y0;
    return true;
}

}  // namespace

float RendererGlyphMetrics::MeasureWidth(std::string_view text, float fontSize) const {
    return _renderer.MeasureText(text, fontSize).Width;
}

float RendererGlyphMetrics::LineHeight(float fontSize) const {
    // A fixed sample makes the line height depend on the font size alone, not on which letters a
    // text contains.
    const float height = _renderer.MeasureText("Ag", fontSize).Height;
    // Without a font the renderer measures nothing; keep lines apart all the same.
    return height > 0.0f ? height : fontSize * 1.2f;
}

float RendererGlyphMetrics::Ascent(float fontSize) const { return LineHeight(fontSize) * AscentShare; }

void Label::DescribeFields(FieldTable<Label> fields) {
    Graphic::DescribeFields(fields);
    fields.Add("Text", &Label::_text)
        .Add("FontSize", &Label::_fontSize)
        .Add("Horizontal", &Label::_horizontal)
        .Add("Vertical", &Label::_vertical)
        .Add("Sprites", &Label::_sprites)
        .Add("BestFit", &Label::_bestFit)
        .Add("MinFontSize", &Label::_minFontSize);
}

TextLayout Label::Layout(const IGlyphMetrics& metrics) const {
    TextLayoutOptions options;
    if (RectTransform* rect = GetRectTransform()) {
        options.BoxWidth = rect->LocalRect().Width;
        options.BoxHeight = rect->LocalRect().Height;
    }
    options.Horizontal = _horizontal;
    options.Vertical = _vertical;
    // Measured in unscaled canvas units without sprite proportions, so the result can differ from
    // DrawnLayout, which measures at the drawn size with the real ones.
    MeasuredText measured = MeasureRichText(ParseRichText(_text, _fontSize, _color), metrics, {});
    if (_bestFit) {
        (void)FitRichText(measured, metrics, {}, _fontSize, _minFontSize, options.BoxWidth, options.BoxHeight);
    }
    TextLayout layout;
    PlaceRichText(measured, options, layout);
    return layout;
}

const TextLayout& Label::DrawnLayout(IRenderer& renderer, float scale, float boxWidth, float boxHeight) {
    // The key has to hold everything the measurement depends on; an input left out would keep the
    // old text layout on screen after it changes. It is filled in place to reuse its buffers.
    _wanted.Text.assign(_text);
    _wanted.FontSize = _fontSize;
    _wanted.Tint = _color;
    _wanted.Scale = scale;
    _wanted.SpriteAspects.clear();
    // Reads the textures DrawGraphic has just resolved, in the order of _sprites. A 64 by 32
    // texture gives an aspect of 2, and one without a height counts as square.
    for (const TextureHandle texture : _spriteTextures) {
        const TextureSize size = renderer.GetTextureSize(texture);
        _wanted.SpriteAspects.push_back(
            size.Height > 0 ? static_cast<float>(size.Width) / static_cast<float>(size.Height) : 1.0f);
    }
    _wanted.Renderer = &renderer;
    _wanted.BestFit = _bestFit;
    _wanted.MinFontSize = _minFontSize;
    // Only a fitted text depends on its box: one that is not moves and resizes unmeasured.
    _wanted.BoxWidth = _bestFit ? boxWidth : 0.0f;
    _wanted.BoxHeight = _bestFit ? boxHeight : 0.0f;
    if (!_hasMeasured || !(_wanted == _measuredKey)) {
        // Laid out in renderer pixels, so glyphs are measured at the size they are drawn.
        // Into the lists of the last text: a counter that changes on every kill allocates nothing.
        ParseRichText(_text, _fontSize, _color, _measured.Spans);
        // Scales the sizes set by markup along with the base size: at scale 1.5 a span of 32
        // becomes 48.
        for (RichTextSpan& span : _measured.Spans) span.FontSize *= scale;
        // This refers to _wanted itself, so measuring and fitting must finish before the swap
        // below puts the previous key's aspects there.
        const std::vector<float>& aspects = _wanted.SpriteAspects;
        const std::function<float(int)> aspect = [&aspects](int index) {
            if (index < 0 || static_cast<std::size_t>(index) >= aspects.size()) return 1.0f;
            return aspects[static_cast<std::size_t>(index)];
        };
        const RendererGlyphMetrics metrics(renderer);
        MeasureRichText(_measured, metrics, aspect);
        _fit = _bestFit ? FitRichText(_measured, metrics, aspect, _fontSize * scale, _minFontSize * scale, boxWidth,
                                      boxHeight)
                        : FitResult{};
        // Swapping rather than copying leaves the old key's buffers for the next draw to fill.
        std::swap(_measuredKey, _wanted);
        _hasMeasured = true;
        _hasPlaced = false;
        _imageStale = true;
    }
    // The box position is not part of the key, because runs are placed relative to the box: a
    // label that only moves keeps its placement.
    const PlaceKey place{boxWidth, boxHeight, _horizontal, _vertical};
    if (!_hasPlaced || !(place == _placedKey)) {
        TextLayoutOptions options;
        options.BoxWidth = boxWidth;
        options.BoxHeight = boxHeight;
        options.Horizontal = _horizontal;
        options.Vertical = _vertical;
        PlaceRichText(_measured, options, _drawnLayout);
        _placedKey = place;
        _hasPlaced = true;
    }
    return _drawnLayout;
}

const TextImage* Label::DrawnImage(IRenderer& renderer, const TextLayout& layout, const Rect& box) {
    // The renderer puts each run's glyphs on whole pixels from where the run starts: the image
    // keeps the runs that far apart, so it draws the pixels the runs would.
    _wantedRuns.clear();
    // Both places are floored before subtracting, so a move of less than a pixel can change an
    // offset. With _imageLeft 0 and a run at 5.7, a box at 10.4 gives 16 - 10 = 6, but a box at
    // 10.2 gives 15 - 10 = 5, and the image is made again.
    const auto origin = [](float at, float first) {
        return static_cast<int>(std::floor(at)) - static_cast<int>(std::floor(first));
    };
    for (const PlacedTextRun& run : layout.Runs) {
        _wantedRuns.push_back({origin(box.X + run.X, box.X + _imageLeft), origin(box.Y + run.Top, box.Y + _imageTop)});
    }
    // A null result is remembered as well, so a renderer that made no image is not asked again
    // until something changes.
    if (!_imageStale && _imageRenderer == &renderer && _wantedRuns == _imageRuns) return _image.get();

    _image.reset();
    const bool oneColour = std::all_of(layout.Runs.begin(), layout.Runs.end(),
                                       [&](const PlacedTextRun& run) { return run.Tint == layout.Runs.front().Tint; });
    // A shared colour is left out of the image and applied when drawing. _tint and the group
    // opacity are never part of it, so a fade or a button tint reuses the image.
    _imageTint = oneColour && !layout.Runs.empty() ? layout.Runs.front().Tint : Engine::Color::White();
    _imageInput.clear();
    for (std::size_t i = 0; i < layout.Runs.size(); ++i) {
        const PlacedTextRun& run = layout.Runs[i];
        _imageInput.push_back({run.Text, static_cast<float>(_wantedRuns[i].X), static_cast<float>(_wantedRuns[i].Y),
                               run.FontSize, oneColour ? Engine::Color::White() : run.Tint});
    }
    if (!_imageInput.empty()) _image = renderer.MakeTextImage(_imageInput);
    std::swap(_imageRuns, _wantedRuns);
    _imageRenderer = &renderer;
    _imageStale = false;
    return _image.get();
}

void Label::DrawGraphic(const UIDrawContext& context) {
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr || _text.empty()) return;
    IRenderer& renderer = context.Render.Renderer();
    const UI::Rect box = context.ToRenderer(rect->WorldRect());
    const float scale = std::abs(GetTransform().LossyScale().Y) * context.PixelsPerUnit();
    // Rejects a NaN scale as well as zero, before any font size is multiplied by it.
    if (!(scale > 0.0f)) return;

    // Must precede DrawnLayout, which takes the sprite aspects from this list.
    _spriteTextures.clear();
    for (const std::string& path : _sprites) _spriteTextures.push_back(context.Render.Texture(path));
    const std::vector<TextureHandle>& textures = _spriteTextures;
    const TextLayout& layout = DrawnLayout(renderer, scale, box.Width, box.Height);
    std::optional<RendererRect> clip;
    // _fit is current only after DrawnLayout; when nothing was measured again it still holds the
    // result for the same text and box.
    if (_fit.Clipped) clip = RendererRect{box.X, box.Y, box.Width, box.Height};

    // The image starts where its leftmost and its topmost run do.
    _imageLeft = 0.0f;
    _imageTop = 0.0f;
    // DrawnImage measures its run offsets from this corner, so it has to be known before that
    // call.
    for (std::size_t i = 0; i < layout.Runs.size(); ++i) {
        const PlacedTextRun& run = layout.Runs[i];
        _imageLeft = i == 0 ? run.X : std::min(_imageLeft, run.X);
        _imageTop = i == 0 ? run.Top : std::min(_imageTop, run.Top);
    }
    // A text command at a place in the box, in `colour` under the label's tint and the groups' opacity.
    const auto draw = [&](TextCommand text, float x, float y, Engine::Color colour) {
        text.X = box.X + x;
        text.Y = box.Y + y;
        Engine::Color tint = colour * _tint;
        tint.A *= context.Alpha;
        text.Tint = tint;
        text.Horizontal = HorizontalAlign::Left;
        text.Vertical = VerticalAlign::Top;
        text.SortingOrder = context.SortingOrder;
        text.Clip = clip;
        renderer.DrawText(text);
    };
    if (const TextImage* image = DrawnImage(renderer, layout, box)) {
        TextCommand text;
        text.Image = image;
        draw(text, _imageLeft, _imageTop, _imageTint);
    } else {
        for (const PlacedTextRun& run : layout.Runs) {
            TextCommand text;
            text.Text = run.Text;
            text.FontSize = run.FontSize;
            draw(text, run.X, run.Top, run.Tint);
        }
    }
    for (const PlacedSprite& sprite : layout.Sprites) {
        // The layout has already reserved space for an index outside the list, so skipping it
        // leaves a gap and moves nothing else.
        if (sprite.Index < 0 || static_cast<std::size_t>(sprite.Index) >= textures.size()) continue;
        const TextureHandle texture = textures[static_cast<std::size_t>(sprite.Index)];
        if (!texture.Valid()) continue;
        QuadCommand quad;
        quad.Texture = texture;
        quad.CenterX = box.X + sprite.X + sprite.Width * 0.5f;
        quad.CenterY = box.Y + sprite.Top + sprite.Height * 0.5f;
        quad.Width = sprite.Width;
        quad.Height = sprite.Height;
        // Sprites keep their own colours and take only the opacity: 0.5 tint, 0.8 colour and 0.5
        // group alpha give 0.2.
        quad.Tint = {1.0f, 1.0f, 1.0f, _tint.A * _color.A * context.Alpha};
        quad.SortingOrder = context.SortingOrder;
        // Text commands carry the clip rectangle with them, whereas a quad is cut here before it
        // is sent.
        if (clip && !ClipQuad(quad, *clip)) continue;
        renderer.DrawQuad(quad);
    }
}

}  // namespace Engine::UI
