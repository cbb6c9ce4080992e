#pragma once

#include <string_view>

#include "engine/render/Color.h"
#include "engine/render/RenderTypes.h"

namespace Engine {

class IRenderer;

// One run of a text image: UTF-8 text in one size and colour whose glyph box has its top-left
// corner at X, Y pixels of the image (whole pixels: fractions are dropped).
struct TextImageRun {
    std::string_view Text;
    float X = 0.0f;
    float Y = 0.0f;
    float FontSize = 32.0f;
    Color Tint = Color::White();
};

// Text drawn once into a texture of the renderer that made it (IRenderer::MakeTextImage), so
// that drawing it is one copy (TextCommand::Image) however many glyphs it has. Its owner keeps
// it while the text stays as it is. The texture goes with the image, or with the renderer when
// that goes first; only the renderer that made an image draws it.
class TextImage {
public:
    virtual ~TextImage() = default;
    TextImage(const TextImage&) = delete;
    TextImage& operator=(const TextImage&) = delete;

    // The renderer that made it (compared only: it may be gone).
    const IRenderer* Maker() const { return _maker; }
    // In pixels: from the image's top-left corner to the far edges of its runs' glyph boxes.
    TextureSize Size() const { return _size; }

protected:
    TextImage(const IRenderer* maker, TextureSize size) : _maker(maker), _size(size) {}

private:
    const IRenderer* _maker;
    TextureSize _size;
};

}  // namespace Engine
