#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextImage.h"

namespace Engine {

// The narrow drawing interface the engine renders through. Back ends live in engine/platform/
// (an SDL window and an off-screen software surface); tests may supply their own.
//
// A frame is BeginFrame, any number of Draw calls, EndFrame. Draw calls are queued and drawn at
// EndFrame in ascending SortingOrder, keeping submission order among equal orders. All positions
// are logical pixels of a Width() x Height() screen, origin top-left, y down.
class IRenderer {
public:
    virtual ~IRenderer() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // The texture of a PNG or SVG file, by path relative to the resources folder; loaded once and
    // cached. An unreadable file logs an error and gives the empty handle (which draws nothing
    // for sprites).
    virtual TextureHandle LoadTexture(std::string_view path) = 0;
    // Size in pixels; zero for the empty or an unknown handle.
    virtual TextureSize GetTextureSize(TextureHandle texture) const = 0;
    // Readies `texture` for quads of `width` x `height` logical pixels, so that the first of
    // them draws as fast as the ones after it (an SVG is rasterised at that size off the frame
    // thread; a draw before it is ready waits for it). The empty or an unknown handle is
    // ignored; by default nothing is done.
    virtual void PrepareTexture(TextureHandle texture, float width, float height) {
        (void)texture, (void)width, (void)height;
    }

    virtual void BeginFrame(Color clear) = 0;
    virtual void DrawQuad(const QuadCommand& quad) = 0;
    virtual void DrawText(const TextCommand& text) = 0;
    virtual void EndFrame() = 0;

    // The size a line of text takes at `fontSize` logical pixels: the glyphs' advances, as
    // DrawText and MakeTextImage place them, and the font's line height.
    virtual TextSize MeasureText(std::string_view text, float fontSize) = 0;

    // `runs` drawn once into an image of their own, each glyph as DrawText draws it, to be drawn
    // by TextCommand::Image; the caller owns it. Null when nothing of the runs shows or the
    // image would be too large, and by default: such a renderer draws text only through glyphs.
    virtual std::unique_ptr<TextImage> MakeTextImage(std::span<const TextImageRun> runs) {
        (void)runs;
        return nullptr;
    }

    // The last finished frame (empty before the first one).
    virtual Image ReadPixels() = 0;
    // Writes the last finished frame as a PNG file. Throws Engine::Exception on failure.
    virtual void SavePng(const std::string& path) = 0;
};

}  // namespace Engine
