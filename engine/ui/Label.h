#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/TextImage.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace Engine::UI {

// Rich text in the element's rectangle (markup: see ParseRichText), aligned in it, not
// wrapped. Inline sprites <sprite=N> come from Sprites[N] and are as tall as the font size
// in force; an index past the list leaves its space empty. With BestFit the text shrinks, in
// whole steps of the drawn size, until it fits the rectangle, down to MinFontSize; what still
// does not fit there is clipped at the rectangle. Without it the text may run out of it.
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
    bool BestFit() const { return _bestFit; }
    void SetBestFit(bool bestFit) { _bestFit = bestFit; }
    // The smallest size best fit goes down to (canvas units, as FontSize).
    float MinFontSize() const { return _minFontSize; }
    void SetMinFontSize(float size) { _minFontSize = size; }
    // Resource paths of the inline sprites, by index.
    const std::vector<std::string>& Sprites() const { return _sprites; }
    void SetSprites(std::vector<std::string> sprites) { _sprites = std::move(sprites); }

    // The text laid out in the label's own rectangle (canvas units, origin at its top-left
    // corner, y down), measured by `metrics`, best fit applied; sprites are square.
    TextLayout Layout(const IGlyphMetrics& metrics) const;
    // What best fit did in the last draw (the drawn size over FontSize, and whether the text
    // was clipped); a scale of 1 and no clipping before the first draw or without BestFit.
    FitResult LastFit() const { return _fit; }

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
        bool BestFit = false;
        float MinFontSize = 0.0f;
        // Best fit only: the box the text was fitted to.
        float BoxWidth = 0.0f;
        float BoxHeight = 0.0f;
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
    // The drawn runs as one image, made again when they change; null when the renderer has none.
    const TextImage* DrawnImage(IRenderer& renderer, const TextLayout& layout, const Rect& box);

    std::string _text;
    float _fontSize = 32.0f;
    HorizontalAlign _horizontal = HorizontalAlign::Left;
    VerticalAlign _vertical = VerticalAlign::Top;
    std::vector<std::string> _sprites;
    bool _bestFit = false;
    float _minFontSize = 10.0f;

    // Refilled on every draw; kept for their room.
    std::vector<TextureHandle> _spriteTextures;
    MeasureKey _wanted;
    MeasureKey _measuredKey;
    MeasuredText _measured;
    PlaceKey _placedKey;
    TextLayout _drawnLayout;
    FitResult _fit;
    bool _hasMeasured = false;
    bool _hasPlaced = false;

    // The image of the drawn runs: each run's pixel offset from the first one's place (the
    // renderer puts every glyph on whole pixels, so those offsets are what the image must keep)
    // and the one colour all runs share, tinted when drawn (white when they differ: the image
    // then holds their colours).
    struct ImageRun {
        int X = 0;
        int Y = 0;
        bool operator==(const ImageRun&) const = default;
    };
    std::unique_ptr<TextImage> _image;
    std::vector<ImageRun> _imageRuns;
    std::vector<ImageRun> _wantedRuns;
    std::vector<TextImageRun> _imageInput;
    Color _imageTint;
    // Where the image goes in the box: the leftmost run's start and the topmost run's top.
    float _imageLeft = 0.0f;
    float _imageTop = 0.0f;
    const IRenderer* _imageRenderer = nullptr;
    bool _imageStale = true;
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
