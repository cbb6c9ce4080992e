/*
 * Loads images into textures and picks, for each draw, the raster that suits the drawn size. A
 * bitmap has one texture; an SVG has a base raster from its file and a limited list of rasters at
 * the sizes asked for. Those sizes are queued with the rasteriser ahead of need, and the finished
 * surfaces become textures here, either when a draw needs one or while it waits for another.
 * Queued jobs find their way back by position, so entries in _textures and in each Sizes list must
 * keep their places.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SdlRendererCore.h"
#include "engine/platform/SpriteCache.h"
#include "engine/platform/SvgRasteriser.h"

namespace Engine::Sdl {

// An SVG that declares its size gets an entry without being rasterised; its base raster waits
// until Base is called. Everything else is decoded at once. A handle's Id is the entry's index
// plus one.
TextureHandle SdlRenderer::LoadTexture(std::string_view path) {
    const std::string key(path);
    if (auto found = _texturePaths.find(key); found != _texturePaths.end()) return found->second;
    TextureHandle handle;
    int width = 0;
    int height = 0;
    std::shared_ptr<const std::string> svgBytes;
    if (IsSvg(key)) {
        svgBytes = ReadResource(key);
        std::optional<TextureEntry> svg = svgBytes ? DeclaredSvg(key, svgBytes) : std::nullopt;
        if (svg) {
            _textures.push_back(std::move(*svg));
            handle.Id = static_cast<std::uint32_t>(_textures.size());
            _texturePaths.emplace(key, handle);
            return handle;
        }
    }
    if (SDL_Surface* surface = LoadSurface(key, svgBytes.get(), width, height); surface == nullptr) {
        Log::Error("Could not load the texture \"" + key + "\": " + IMG_GetError());
    } else {
        // Read now, because MakeTexture frees the surface.
        const int rasterWidth = surface->w;
        const int rasterHeight = surface->h;
        SDL_Texture* texture = MakeTexture(surface);
        if (texture == nullptr) {
            Log::Error("Could not make the texture \"" + key + "\": " + SDL_GetError());
        } else {
            TextureEntry entry;
            entry.Texture = texture;
            // The file's natural size, which callers see through GetTextureSize. An SVG's raster
            // may be several times larger, so its size is kept apart.
            entry.Width = width;
            entry.Height = height;
            entry.Path = key;
            entry.Svg = IsSvg(key);
            entry.Opaque = WhollyOpaque(texture, rasterHeight);
            entry.RasterWidth = rasterWidth;
            entry.RasterHeight = rasterHeight;
            entry.BaseTried = true;
            if (entry.Svg) entry.From = SourceOf(svgBytes, width, height);
            _textures.push_back(std::move(entry));
            handle.Id = static_cast<std::uint32_t>(_textures.size());
        }
    }
    // Failures are remembered too, so a missing sprite logs once rather than every frame.
    _texturePaths.emplace(key, handle);
    return handle;
}

void SdlRenderer::PrepareTexture(TextureHandle texture, float width, float height) {
    if (!texture.Valid() || texture.Id > _textures.size()) return;
    Ask(texture, _textures[texture.Id - 1], width, height, false);
}

TextureSize SdlRenderer::GetTextureSize(TextureHandle texture) const {
    if (!texture.Valid() || texture.Id > _textures.size()) return {};
    const auto& entry = _textures[texture.Id - 1];
    return {entry.Width, entry.Height};
}

SDL_Texture* SdlRenderer::MakeTexture(SDL_Surface* surface) { return MakeTexture(surface, OpaqueRowsOf(surface)); }

// Takes over the surface and frees it on success and failure alike. Only textures with some opaque
// rows are recorded, so a missing record means none.
SDL_Texture* SdlRenderer::MakeTexture(SDL_Surface* surface, OpaqueRows rows) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, _scaleMode);
    if (rows.Bottom > rows.Top) _opaqueRows.emplace(texture, rows);
    return texture;
}

bool SdlRenderer::WhollyOpaque(SDL_Texture* texture, int height) const {
    const auto found = _opaqueRows.find(texture);
    return found != _opaqueRows.end() && found->second.Whole(height);
}

// Rounds the wanted size to whole pixels and looks it up, so 63.6 by 31.7 finds the 64 by 32
// raster. Index is negative when no listed size matches. IsBase needs the base texture to exist
// already.
SdlRenderer::SizeAt SdlRenderer::SizeOf(const TextureEntry& entry, float width, float height) {
    SizeAt at;
    at.Width = static_cast<int>(std::lround(width));
    at.Height = static_cast<int>(std::lround(height));
    at.InRange = at.Width > 0 && at.Height > 0 && at.Width <= LargestRasterSide && at.Height <= LargestRasterSide;
    at.IsBase = entry.Texture != nullptr && at.Width == entry.RasterWidth && at.Height == entry.RasterHeight;
    for (std::size_t i = 0; i < entry.Sizes.size(); ++i) {
        if (entry.Sizes[i].Width == at.Width && entry.Sizes[i].Height == at.Height) {
            at.Index = static_cast<int>(i);
            break;
        }
    }
    return at;
}

// Prefers an exact raster: the base, then a listed size, waiting for its job if need be, then a
// new one made on the spot. Once the list is full or a raster made here has failed, SizesFull
// stays set and other sizes make do with the nearest one.
SdlRenderer::Raster SdlRenderer::AtDrawnSize(TextureEntry& entry, float width, float height) {
    if (!entry.Svg) return {entry.Texture, entry.Opaque};
    const SizeAt at = SizeOf(entry, width, height);
    if (!at.InRange || at.IsBase) return Base(entry);
    if (at.Index >= 0) return Ready(entry.Sizes[static_cast<std::size_t>(at.Index)]);
    const int w = at.Width;
    const int h = at.Height;
    if (entry.SizesFull) return Nearest(entry, w, h);
    if (entry.Sizes.size() >= MaxSizesPerTexture) {
        entry.SizesFull = true;
        return Nearest(entry, w, h);
    }
    const SvgRasteriser::Raster made = _rasteriser->Make(entry.From, w, h);
    SDL_Texture* texture = made.Surface == nullptr ? nullptr : MakeTexture(made.Surface, made.Rows);
    if (texture == nullptr) {
        // Not tried again: the file's own raster still draws.
        entry.SizesFull = true;
        return Base(entry);
    }
    entry.Sizes.push_back({w, h, texture, made.Rows.Whole(h), nullptr});
    return {texture, made.Rows.Whole(h)};
}

std::optional<std::pair<int, int>> SdlRenderer::NewSize(const TextureEntry& entry, float width, float height) {
    if (!entry.Svg || entry.SizesFull || entry.Sizes.size() >= MaxSizesPerTexture) return std::nullopt;
    const SizeAt at = SizeOf(entry, width, height);
    if (!at.InRange || at.IsBase || at.Index >= 0) return std::nullopt;
    return std::pair{at.Width, at.Height};
}

SdlRenderer::Raster SdlRenderer::Base(TextureEntry& entry) {
    if (!entry.BaseTried) {
        // Set before loading, so a file that fails isn't read again on later draws.
        entry.BaseTried = true;
        int width = 0;
        int height = 0;
        const std::string* bytes = entry.Svg && entry.From.Bytes ? entry.From.Bytes.get() : nullptr;
        // The width and height filled in here are dropped: the entry keeps the size it already
        // reported.
        if (SDL_Surface* surface = LoadSurface(entry.Path, bytes, width, height)) {
            entry.RasterWidth = surface->w;
            entry.RasterHeight = surface->h;
            entry.Texture = MakeTexture(surface);
            entry.Opaque = WhollyOpaque(entry.Texture, entry.RasterHeight);
        }
    }
    return {entry.Texture, entry.Opaque};
}

SdlRenderer::Raster SdlRenderer::Ready(SizedTexture& sized) {
    // While a worker still makes this one, the frame makes the textures of those finished.
    while (sized.Job != nullptr && !_rasteriser->DoneOrAnother(sized.Job)) AdoptFinishedRaster();
    if (sized.Job != nullptr) Adopt(sized, _rasteriser->Take(std::exchange(sized.Job, nullptr)));
    return {sized.Texture, sized.Opaque};
}

// The rasteriser hands over a plain surface; the texture is made here, since SDL's render calls
// belong on the renderer's thread. If the raster failed, the texture stays null and Nearest passes
// over it.
void SdlRenderer::Adopt(SizedTexture& sized, const SvgRasteriser::Raster& made) {
    sized.Opaque = made.Rows.Whole(sized.Height);
    sized.Texture = made.Surface == nullptr ? nullptr : MakeTexture(made.Surface, made.Rows);
}

// Goes through the commands' SVG quads before any waiting is done: missing sizes are queued as
// urgent and those already queued are hurried. Later waits in Ready then overlap with work on the
// others. Sizes out of range or equal to the base also have a negative Index, but NewSize turns
// them away.
void SdlRenderer::AskForMissingRasters(const std::vector<const DrawList::Command*>& commands) {
    for (const DrawList::Command* command : commands) {
        const auto* quad = std::get_if<QuadCommand>(command);
        if (quad == nullptr || !quad->Texture.Valid() || quad->Texture.Id > _textures.size()) continue;
        TextureEntry& entry = _textures[quad->Texture.Id - 1];
        if (!entry.Svg) continue;
        const auto [width, height] = RasterSizeFor(*quad);
        const SizeAt at = SizeOf(entry, width, height);
        if (at.Index < 0) {
            Ask(quad->Texture, entry, width, height, true);
        } else if (SizedTexture& sized = entry.Sizes[static_cast<std::size_t>(at.Index)]; sized.Job != nullptr) {
            _rasteriser->Hurry(sized.Job);
        }
    }
}

void SdlRenderer::Ask(TextureHandle texture, TextureEntry& entry, float width, float height, bool urgent) {
    const std::optional<std::pair<int, int>> size = NewSize(entry, width, height);
    if (!size) return;
    // Packs the texture's index and the place the new size is about to take into one number, which
    // AdoptFinishedRaster splits again. Were the limit 8, texture Id 3 with two sizes listed would
    // give 2 * 8 + 2 = 18, and 18 / 8 and 18 % 8 give back 2 and 2. NewSize keeps the place below
    // the limit.
    const std::size_t tag = (texture.Id - 1) * MaxSizesPerTexture + entry.Sizes.size();
    entry.Sizes.push_back({size->first, size->second, nullptr, false,
                           _rasteriser->Queue(entry.From, size->first, size->second, tag, urgent)});
}

// The size the whole image needs for the part shown to land at one texel a pixel. An upright quad
// 63.6 wide showing a quarter of the width is rounded to 64 first, giving 256 rather than 254.4. A
// source part not between 0 and 1 counts as the whole side.
std::pair<float, float> SdlRenderer::RasterSizeFor(const QuadCommand& quad) {
    float width = std::fabs(quad.Width);
    float height = std::fabs(quad.Height);
    if (quad.RotationDegrees == 0.0f && quad.Height >= 0.0f) {
        width = std::round(width);
        height = std::round(height);
    }
    const float partWidth = quad.SourceWidth > 0.0f && quad.SourceWidth < 1.0f ? quad.SourceWidth : 1.0f;
    const float partHeight = quad.SourceHeight > 0.0f && quad.SourceHeight < 1.0f ? quad.SourceHeight : 1.0f;
    return {width / partWidth, height / partHeight};
}

void SdlRenderer::AdoptFinishedRaster() {
    SvgRasteriser::Raster made;
    std::size_t tag = 0;
    if (!_rasteriser->TakeFinished(made, tag)) return;
    SizedTexture& sized = _textures[tag / MaxSizesPerTexture].Sizes[tag % MaxSizesPerTexture];
    // TakeFinished has already handed this result over, so Ready must not take it again.
    sized.Job = nullptr;
    Adopt(sized, made);
}

std::shared_ptr<const std::string> SdlRenderer::ReadResource(const std::string& path) const {
    const std::string file = (std::filesystem::path(_options.ResourcesRoot) / path).string();
    std::size_t size = 0;
    void* data = SDL_LoadFile(file.c_str(), &size);
    if (data == nullptr) return nullptr;
    auto bytes = std::make_shared<const std::string>(static_cast<const char*>(data), size);
    SDL_free(data);
    return bytes;
}

std::optional<SdlRenderer::TextureEntry> SdlRenderer::DeclaredSvg(const std::string& path,
                                                                  const std::shared_ptr<const std::string>& bytes) {
    const std::optional<SvgSize> declared = DeclaredSvgSize(*bytes);
    if (!declared) return std::nullopt;
    TextureEntry entry;
    entry.Width = declared->Width;
    entry.Height = declared->Height;
    entry.Path = path;
    entry.Svg = true;
    entry.From = {bytes, ContentHash(*bytes), declared->Width, declared->Height};
    return entry;
}

SvgRasteriser::Source SdlRenderer::SourceOf(std::shared_ptr<const std::string> bytes, int width, int height) {
    if (!bytes) bytes = std::make_shared<const std::string>();
    // Hashed before the move below empties the pointer.
    const std::uint64_t content = ContentHash(*bytes);
    return {std::move(bytes), content, width, height};
}

// Takes the narrowest raster that covers the wanted size, or the widest when none does, as
// shrinking loses less than enlarging. For 100 by 100 with squares of 64, 128 and 256 and a base
// of 512, it settles on 128. Sizes still being made are waited for.
SdlRenderer::Raster SdlRenderer::Nearest(TextureEntry& entry, int w, int h) {
    Raster best = Base(entry);
    int bestWidth = entry.RasterWidth;
    for (SizedTexture& sized : entry.Sizes) {
        const Raster raster = Ready(sized);
        if (raster.Texture == nullptr) continue;
        const bool fits = sized.Width >= w && sized.Height >= h;
        const bool bestFits = bestWidth >= w;
        if ((fits && (!bestFits || sized.Width < bestWidth)) || (!fits && !bestFits && sized.Width > bestWidth)) {
            best = raster;
            bestWidth = sized.Width;
        }
    }
    return best;
}

// Gives the natural size through width and height, while the surface returned may be a larger
// raster of a small SVG. The caller owns that surface.
SDL_Surface* SdlRenderer::LoadSurface(const std::string& path, const std::string* bytes, int& width, int& height) {
    const std::string file = (std::filesystem::path(_options.ResourcesRoot) / path).string();
    // Read bytes are decoded where they lie; a file not read yet is read by SDL_image itself.
    const auto open = [&]() -> SDL_RWops* {
        return bytes != nullptr ? SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()))
                                : SDL_RWFromFile(file.c_str(), "rb");
    };
    SDL_Surface* surface = bytes != nullptr ? IMG_LoadTyped_RW(open(), 1, "SVG") : IMG_Load(file.c_str());
    if (surface == nullptr) return nullptr;
    width = surface->w;
    height = surface->h;
    const bool svg = IsSvg(path);
    if (svg) ++_ownRasterisations;
    const int longest = std::max(width, height);
    if (!svg || longest <= 0 || longest >= 512) return surface;
    // Rounds up to the whole factor that brings the longest side to 512 or more, but at most 8: a
    // side of 100 gets 6 and becomes 600, a side of 24 would need 22 and stops at 192. If this
    // second pass fails, the plain surface is used.
    const int factor = std::min(8, (512 + longest - 1) / longest);
    SDL_RWops* source = open();
    if (source == nullptr) return surface;
    SDL_Surface* sharp = IMG_LoadSizedSVG_RW(source, width * factor, height * factor);
    // IMG_LoadSizedSVG_RW leaves the stream open, unlike the first load, which is told to close
    // it.
    SDL_RWclose(source);
    ++_ownRasterisations;
    if (sharp == nullptr) return surface;
    SDL_FreeSurface(surface);
    return sharp;
}

}  // namespace Engine::Sdl
