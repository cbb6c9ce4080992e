#include "engine/ui/Label.h"

#include <cmath>
#include <utility>

#include "engine/render/IRenderer.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

namespace {
constexpr float AscentShare = 0.8f;
}

float RendererGlyphMetrics::MeasureWidth(std::string_view text, float fontSize) const {
    return _renderer.MeasureText(text, fontSize).Width;
}

float RendererGlyphMetrics::LineHeight(float fontSize) const {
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
        .Add("Sprites", &Label::_sprites);
}

TextLayout Label::Layout(const IGlyphMetrics& metrics) const {
    TextLayoutOptions options;
    if (RectTransform* rect = GetRectTransform()) {
        options.BoxWidth = rect->LocalRect().Width;
        options.BoxHeight = rect->LocalRect().Height;
    }
    options.Horizontal = _horizontal;
    options.Vertical = _vertical;
    return LayoutRichText(ParseRichText(_text, _fontSize, _color), metrics, options);
}

const TextLayout& Label::DrawnLayout(IRenderer& renderer, float scale, float boxWidth, float boxHeight) {
    _wanted.Text.assign(_text);
    _wanted.FontSize = _fontSize;
    _wanted.Tint = _color;
    _wanted.Scale = scale;
    _wanted.SpriteAspects.clear();
    for (const TextureHandle texture : _spriteTextures) {
        const TextureSize size = renderer.GetTextureSize(texture);
        _wanted.SpriteAspects.push_back(
            size.Height > 0 ? static_cast<float>(size.Width) / static_cast<float>(size.Height) : 1.0f);
    }
    _wanted.Renderer = &renderer;
    if (!_hasMeasured || !(_wanted == _measuredKey)) {
        // Laid out in renderer pixels, so glyphs are measured at the size they are drawn.
        // Into the lists of the last text: a counter that changes on every kill allocates nothing.
        ParseRichText(_text, _fontSize, _color, _measured.Spans);
        for (RichTextSpan& span : _measured.Spans) span.FontSize *= scale;
        const std::vector<float>& aspects = _wanted.SpriteAspects;
        MeasureRichText(_measured, RendererGlyphMetrics(renderer), [&aspects](int index) {
            if (index < 0 || static_cast<std::size_t>(index) >= aspects.size()) return 1.0f;
            return aspects[static_cast<std::size_t>(index)];
        });
        std::swap(_measuredKey, _wanted);
        _hasMeasured = true;
        _hasPlaced = false;
    }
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

void Label::DrawGraphic(const UIDrawContext& context) {
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr || _text.empty()) return;
    IRenderer& renderer = context.Render.Renderer();
    const UI::Rect box = context.ToRenderer(rect->WorldRect());
    const float scale = std::abs(GetTransform().LossyScale().Y) * context.PixelsPerUnit();
    if (!(scale > 0.0f)) return;

    _spriteTextures.clear();
    for (const std::string& path : _sprites) _spriteTextures.push_back(context.Render.Texture(path));
    const std::vector<TextureHandle>& textures = _spriteTextures;
    const TextLayout& layout = DrawnLayout(renderer, scale, box.Width, box.Height);

    for (const PlacedTextRun& run : layout.Runs) {
        TextCommand text;
        text.Text = run.Text;
        text.X = box.X + run.X;
        text.Y = box.Y + run.Top;
        text.FontSize = run.FontSize;
        Engine::Color tint = run.Tint * _tint;
        tint.A *= context.Alpha;
        text.Tint = tint;
        text.Horizontal = HorizontalAlign::Left;
        text.Vertical = VerticalAlign::Top;
        text.SortingOrder = context.SortingOrder;
        renderer.DrawText(text);
    }
    for (const PlacedSprite& sprite : layout.Sprites) {
        if (sprite.Index < 0 || static_cast<std::size_t>(sprite.Index) >= textures.size()) continue;
        const TextureHandle texture = textures[static_cast<std::size_t>(sprite.Index)];
        if (!texture.Valid()) continue;
        QuadCommand quad;
        quad.Texture = texture;
        quad.CenterX = box.X + sprite.X + sprite.Width * 0.5f;
        quad.CenterY = box.Y + sprite.Top + sprite.Height * 0.5f;
        quad.Width = sprite.Width;
        quad.Height = sprite.Height;
        quad.Tint = {1.0f, 1.0f, 1.0f, _tint.A * _color.A * context.Alpha};
        quad.SortingOrder = context.SortingOrder;
        renderer.DrawQuad(quad);
    }
}

}  // namespace Engine::UI
