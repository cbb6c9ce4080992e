/*
 * Measures and draws text with SDL_ttf, one glyph after another by its advance. Fonts are opened
 * once per pixel size and glyphs rendered once per size and code point, on first use, and
 * measuring, drawing and text images share both caches. A line is drawn straight from the glyph
 * textures, or a text image is laid out beforehand, colours included, and copied whole by a later
 * command; both end in CopyText. The code and glyph lists are members reused between calls, so
 * these methods can't overlap.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SdlRendererCore.h"
#include "engine/render/Utf8.h"

namespace Engine::Sdl {

SdlTextImage::~SdlTextImage() {
    if (const std::shared_ptr<SdlRenderer*> owner = _owner.lock()) (*owner)->ReleaseTextImage(_texture);
}

// Adds up the same advances Draw(TextCommand) steps by. The height is the font's line height
// whatever the characters, so empty text is zero wide but one line high.
TextSize SdlRenderer::MeasureText(std::string_view text, float fontSize) {
    TTF_Font* font = FontFor(fontSize);
    if (font == nullptr) return {};
    float width = 0.0f;
    DecodeUtf8(text, _measuredCodes);
    for (char32_t code : _measuredCodes) width += static_cast<float>(GlyphFor(font, fontSize, code).Advance);
    return {width, static_cast<float>(TTF_FontHeight(font))};
}

// Places the glyphs first to learn how far right and down they reach from (0, 0), then lays them
// over a surface of that size. Returns null when nothing visible is left, a side passes
// LargestRasterSide, or SDL fails.
std::unique_ptr<TextImage> SdlRenderer::MakeTextImage(std::span<const TextImageRun> runs) {
    // Every glyph where Draw(TextCommand) puts it: from its run's start, advance by advance.
    _imageGlyphs.clear();
    int width = 0;
    int height = 0;
    for (const TextImageRun& run : runs) {
        TTF_Font* font = FontFor(run.FontSize);
        if (font == nullptr || run.Tint.A <= 0.0f) continue;
        const SDL_Color tint{ToByte(run.Tint.R), ToByte(run.Tint.G), ToByte(run.Tint.B), ToByte(run.Tint.A)};
        int x = static_cast<int>(std::floor(run.X));
        const int y = static_cast<int>(std::floor(run.Y));
        DecodeUtf8(run.Text, _drawnCodes);
        for (char32_t code : _drawnCodes) {
            const Glyph& glyph = GlyphFor(font, run.FontSize, code);
            if (glyph.Pixels != nullptr) {
                // Keeps a pointer into the glyph cache while later GlyphFor calls may still add to
                // it, so that container must not move its elements.
                _imageGlyphs.push_back({&glyph, x, y, tint});
                width = std::max(width, x + glyph.Width);
                height = std::max(height, y + glyph.Height);
            }
            x += glyph.Advance;
        }
    }
    if (width <= 0 || height <= 0 || width > LargestRasterSide || height > LargestRasterSide) return nullptr;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (pixels == nullptr) return nullptr;
    // Transparent white, as around a glyph of its own.
    SDL_FillRect(pixels, nullptr, 0x00FFFFFFu);
    for (const PlacedGlyph& placed : _imageGlyphs) LayOver(pixels, placed);
    // MakeTexture frees the surface even when it fails, so neither return below does.
    SDL_Texture* texture = MakeTexture(pixels);
    if (texture == nullptr) return nullptr;
    return std::make_unique<SdlTextImage>(this, TextureSize{width, height}, texture, _imageOwner);
}

void SdlRenderer::ReleaseTextImage(SDL_Texture* texture) {
    // Derived copies are found by the texture's pointer. SDL may give a later texture the same
    // address, which would then be handed these copies if they stayed.
    if (const auto found = _derived.find(texture); found != _derived.end()) {
        DestroyCopies(found->second);
        _derived.erase(found);
    }
    SDL_DestroyTexture(texture);
}

// A ready image is copied with X and Y as its top left corner, whatever the alignment. Otherwise
// the whole width is summed first, as centred and right-aligned lines need it to place their first
// glyph.
void SdlRenderer::Draw(const TextCommand& text) {
    if (text.Tint.A <= 0.0f) return;
    const SDL_Color tint{ToByte(text.Tint.R), ToByte(text.Tint.G), ToByte(text.Tint.B), ToByte(text.Tint.A)};
    if (text.Image != nullptr) {
        // The cast needs an image from this class. The address alone isn't proof, as a new
        // renderer can sit where an old one was, so MadeBy compares the owner too.
        if (text.Image->Maker() != this) return;
        const auto& image = static_cast<const SdlTextImage&>(*text.Image);
        if (!image.MadeBy(_imageOwner)) return;
        const TextureSize size = image.Size();
        CopyText(image.Texture(), {text.X, text.Y, static_cast<float>(size.Width), static_cast<float>(size.Height)},
                 tint, text.Clip);
        return;
    }
    TTF_Font* font = FontFor(text.FontSize);
    if (font == nullptr) return;
    DecodeUtf8(text.Text, _drawnCodes);
    _lineGlyphs.clear();
    float width = 0.0f;
    for (char32_t code : _drawnCodes) {
        const Glyph& glyph = GlyphFor(font, text.FontSize, code);
        _lineGlyphs.push_back(&glyph);
        width += static_cast<float>(glyph.Advance);
    }
    const auto height = static_cast<float>(TTF_FontHeight(font));
    float x = text.X;
    if (text.Horizontal == HorizontalAlign::Center) x -= width * 0.5f;
    if (text.Horizontal == HorizontalAlign::Right) x -= width;
    float y = text.Y;
    if (text.Vertical == VerticalAlign::Middle) y -= height * 0.5f;
    if (text.Vertical == VerticalAlign::Bottom) y -= height;
    for (const Glyph* glyph : _lineGlyphs) {
        if (glyph->Texture != nullptr) {
            CopyText(glyph->Texture, {x, y, static_cast<float>(glyph->Width), static_cast<float>(glyph->Height)}, tint,
                     text.Clip);
        }
        x += static_cast<float>(glyph->Advance);
    }
}

void SdlRenderer::CopyText(SDL_Texture* texture, const SDL_FRect& target, SDL_Color tint,
                           const std::optional<RendererRect>& clip) {
    SDL_Texture* drawn = InDrawKind(texture, SDL_BLENDMODE_BLEND, tint, CopyPath::Plain);
    if (!clip) {
        SDL_RenderCopyF(_renderer, drawn, nullptr, &target);
        return;
    }
    // On whole pixels, where the renderer puts the copy.
    const auto left = static_cast<int>(std::floor(target.x));
    const auto top = static_cast<int>(std::floor(target.y));
    const auto width = static_cast<int>(target.w);
    const auto height = static_cast<int>(target.h);
    // The clip is rounded inwards, so a pixel it covers only in part stays unpainted. For a target
    // at x 10.6, 20 wide, and a clip from 12.2 to 22.2, left is 10, x0 is 13 and x1 is 22: 9
    // columns are copied, from column 3 of the texture.
    const int x0 = std::max(left, static_cast<int>(std::ceil(clip->X)));
    const int y0 = std::max(top, static_cast<int>(std::ceil(clip->Y)));
    const int x1 = std::min(left + width, static_cast<int>(std::floor(clip->X + clip->Width)));
    const int y1 = std::min(top + height, static_cast<int>(std::floor(clip->Y + clip->Height)));
    if (x1 <= x0 || y1 <= y0) return;
    if (x0 == left && y0 == top && x1 == left + width && y1 == top + height) {
        SDL_RenderCopyF(_renderer, drawn, nullptr, &target);
        return;
    }
    const SDL_Rect source{x0 - left, y0 - top, x1 - x0, y1 - y0};
    const SDL_Rect place{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderCopy(_renderer, drawn, &source, &place);
}

void SdlRenderer::LayOver(SDL_Surface* image, const PlacedGlyph& placed) {
    const SDL_Surface* glyph = placed.Shape->Pixels;
    const Uint32 red = placed.Tint.r;
    const Uint32 green = placed.Tint.g;
    const Uint32 blue = placed.Tint.b;
    for (int row = 0; row < glyph->h; ++row) {
        const int y = placed.Y + row;
        if (y < 0 || y >= image->h) continue;
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyph->pixels) +
                                                           static_cast<std::ptrdiff_t>(row) * glyph->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * image->pitch);
        for (int column = 0; column < glyph->w; ++column) {
            const int x = placed.X + column;
            if (x < 0 || x >= image->w) continue;
            // The glyph's coverage modulated by the run's alpha, as SDL modulates a copy.
            const Uint32 alpha = (from[column] >> 24) * placed.Tint.a / 255;
            if (alpha == 0) continue;
            const Uint32 under = to[x];
            const Uint32 below = under >> 24;
            if (below == 0) {
                to[x] = alpha << 24 | red << 16 | green << 8 | blue;
                continue;
            }
            // Straight alpha: each colour counts by its share of the resulting alpha. With alpha
            // 128 over 128, kept is 63 and out 191, and red 255 over 0 gives 255 * 128 / 191 =
            // 170. As alpha is above zero here, out is never zero.
            const Uint32 kept = below * (255 - alpha) / 255;
            const Uint32 out = alpha + kept;
            const auto mix = [&](Uint32 top, Uint32 bottom) { return (top * alpha + bottom * kept) / out; };
            to[x] = out << 24 | mix(red, (under >> 16) & 255) << 16 | mix(green, (under >> 8) & 255) << 8 |
                    mix(blue, under & 255);
        }
    }
}

// A font that fails to open is stored as null, so its size isn't tried again and callers must test
// for null.
TTF_Font* SdlRenderer::FontFor(float fontSize) {
    const int size = PixelSize(fontSize);
    if (auto found = _fonts.find(size); found != _fonts.end()) return found->second;
    const std::string file = (std::filesystem::path(_options.ResourcesRoot) / _options.FontPath).string();
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (font == nullptr && !_fontFailureLogged) {
        Log::Error("Could not open the font \"" + _options.FontPath + "\": " + TTF_GetError());
        _fontFailureLogged = true;
    }
    _fonts.emplace(size, font);
    return font;
}

const Glyph& SdlRenderer::GlyphFor(TTF_Font* font, float fontSize, char32_t code) {
    // The pixel size takes the upper 32 bits and the code point the lower, so size 16 with 'A'
    // gives 16 * 2^32 + 65.
    const std::uint64_t key = (static_cast<std::uint64_t>(PixelSize(fontSize)) << 32) | code;
    if (auto found = _glyphs.find(key); found != _glyphs.end()) return found->second;
    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, code, &minX, &maxX, &minY, &maxY, &advance) == 0) glyph.Advance = advance;
    if (code != U' ') {
        SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
        // LayOver reads the kept pixels as ARGB8888 words, so other formats are converted. A
        // failed conversion leaves the glyph with its advance alone.
        if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
            surface = converted;
        }
        if (surface != nullptr) {
            // Not through MakeTexture, which would free the surface that Pixels keeps.
            glyph.Texture = SDL_CreateTextureFromSurface(_renderer, surface);
            glyph.Width = surface->w;
            glyph.Height = surface->h;
            glyph.Pixels = surface;
            if (glyph.Texture != nullptr) {
                SDL_SetTextureBlendMode(glyph.Texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(glyph.Texture, _scaleMode);
            }
        }
    }
    return _glyphs.emplace(key, glyph).first->second;
}

}  // namespace Engine::Sdl
