#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace Engine::UI {

// Rich text in the element's rectangle (markup: see ParseRichText), aligned in it, not
// wrapped. Inline sprites <sprite=N> come from Sprites[N] and are as tall as the font size
// in force; an index past the list leaves its space empty.
class Label final : public Graphic {
public:
    static constexpr std::string_view SerializedName = "Engine.UI.Label";
    static void DescribeFields(FieldTable<Label> fields);

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // Em size in canvas units (screen pixels on an unscaled screen canvas).
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    HorizontalAlign Horizontal() const { return _horizontal; }
    void SetHorizontal(HorizontalAlign align) { _horizontal = align; }
    VerticalAlign Vertical() const { return _vertical; }
    void SetVertical(VerticalAlign align) { _vertical = align; }
    // Resource paths of the inline sprites, by index.
    const std::vector<std::string>& Sprites() const { return _sprites; }
    void SetSprites(std::vector<std::string> sprites) { _sprites = std::move(sprites); }

    // The text laid out in the label's own rectangle (canvas units, origin at its top-left
    // corner, y down), measured by `metrics`; sprites are square.
    TextLayout Layout(const IGlyphMetrics& metrics) const;

    void DrawGraphic(const UIDrawContext& context) override;

private:
    // What the drawn text was measured from: a label whose text, style and scale stay put is
    // not parsed or measured again, and placing it in a moved or resized box allocates nothing.
    struct MeasureKey {
        std::string Text;
        float FontSize = 0.0f;
        Color Tint;
        float Scale = 0.0f;
        std::vector<float> SpriteAspects;
        const IRenderer* Renderer = nullptr;
        bool operator==(const MeasureKey&) const = default;
    };
    struct PlaceKey {
        float BoxWidth = 0.0f;
        float BoxHeight = 0.0f;
        HorizontalAlign Horizontal = HorizontalAlign::Left;
        VerticalAlign Vertical = VerticalAlign::Top;
        bool operator==(const PlaceKey&) const = default;
    };
    const TextLayout& DrawnLayout(IRenderer& renderer, float scale, float boxWidth, float boxHeight);

    std::string _text;
    float _fontSize = 32.0f;
    HorizontalAlign _horizontal = HorizontalAlign::Left;
    VerticalAlign _vertical = VerticalAlign::Top;
    std::vector<std::string> _sprites;

    // Refilled on every draw; kept for their room.
    std::vector<TextureHandle> _spriteTextures;
    MeasureKey _wanted;
    MeasureKey _measuredKey;
    MeasuredText _measured;
    PlaceKey _placedKey;
    TextLayout _drawnLayout;
    bool _hasMeasured = false;
    bool _hasPlaced = false;
};

// Glyph sizes from the renderer's font. The ascent is taken as a fixed share of the line
// height, as the renderer reports line boxes only.
class RendererGlyphMetrics final : public IGlyphMetrics {
public:
    explicit RendererGlyphMetrics(IRenderer& renderer) : _renderer(renderer) {}
    float MeasureWidth(std::string_view text, float fontSize) const override;
    float LineHeight(float fontSize) const override;
    float Ascent(float fontSize) const override;

private:
    IRenderer& _renderer;
};

}  // namespace Engine::UI
