#include "engine/platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/SpriteCache.h"
#include "engine/platform/SvgRasteriser.h"
#include "engine/render/DrawList.h"
#include "engine/render/Utf8.h"

namespace Engine {

namespace {

Uint8 ToByte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

std::string SdlFailure(const std::string& what) { return what + ": " + SDL_GetError(); }

// A write-only SDL stream that appends to `out`: the PNG is made in memory, so the file write
// itself can be checked (SDL_image does not report a failed write, a full disk among them).
SDL_RWops* AppendingTo(std::string& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) throw Exception(SdlFailure("Could not make a memory stream"));
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
        return SDL_SetError("The memory stream only appends.");
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

// SDL_ttf counts its own initialisations; SDL_image needs one IMG_Init per process.
class Libraries {
public:
    explicit Libraries(Uint32 subsystems) : _subsystems(subsystems) {
        if (_subsystems != 0 && SDL_InitSubSystem(_subsystems) != 0) throw Exception(SdlFailure("SDL could not start"));
        static const bool imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
        if (!imageReady) Log::Warning("SDL_image has no PNG support");
        if (TTF_Init() != 0) {
            if (_subsystems != 0) SDL_QuitSubSystem(_subsystems);
            throw Exception(SdlFailure("SDL_ttf could not start"));
        }
    }
    ~Libraries() {
        TTF_Quit();
        if (_subsystems != 0) SDL_QuitSubSystem(_subsystems);
    }
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;

private:
    Uint32 _subsystems;
};

struct Glyph {
    SDL_Texture* Texture = nullptr;
    // The same white glyph (ARGB8888), kept for the text images made from it.
    SDL_Surface* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Advance = 0;
};

class SdlRenderer;

// A text image's texture: given back to its renderer when the image goes, unless the renderer
// went first (SDL freed the texture then, with the renderer's others).
class SdlTextImage final : public TextImage {
public:
    SdlTextImage(const IRenderer* maker, TextureSize size, SDL_Texture* texture, std::weak_ptr<SdlRenderer*> owner)
        : TextImage(maker, size), _texture(texture), _owner(std::move(owner)) {}
    ~SdlTextImage() override;
    SdlTextImage(const SdlTextImage&) = delete;
    SdlTextImage& operator=(const SdlTextImage&) = delete;

    SDL_Texture* Texture() const { return _texture; }
    // Whether it was made by the renderer holding `owner` (not one gone before it at the same address).
    bool MadeBy(const std::shared_ptr<SdlRenderer*>& owner) const {
        return !_owner.owner_before(owner) && !owner.owner_before(_owner);
    }

private:
    SDL_Texture* _texture;
    std::weak_ptr<SdlRenderer*> _owner;
};

class SdlRenderer final : public IRenderer {
public:
    // Headless: draws into an off-screen surface with the software renderer.
    explicit SdlRenderer(const RendererOptions& options) : _libraries(0), _options(options) {
        _target = SDL_CreateRGBSurfaceWithFormat(0, options.Width, options.Height, 32, SDL_PIXELFORMAT_RGBA32);
        if (_target == nullptr) throw Exception(SdlFailure("Could not make the off-screen surface"));
        _renderer = SDL_CreateSoftwareRenderer(_target);
        if (_renderer == nullptr) {
            SDL_FreeSurface(_target);
            throw Exception(SdlFailure("Could not make the software renderer"));
        }
        Setup();
    }

    // Window mode.
    explicit SdlRenderer(const WindowOptions& options)
        : _libraries(PrepareWindowVideo(options)), _options(options.Renderer), _keepLastFrame(options.KeepLastFrame) {
        // Smooth scaling in the window; per texture, since the hint is process-wide.
        _scaleMode = SDL_ScaleModeLinear;
        _window = OpenWindow(options).release();
        Uint32 flags = SDL_RENDERER_ACCELERATED;
        if (options.VSync) flags |= SDL_RENDERER_PRESENTVSYNC;
        _renderer = SDL_CreateRenderer(_window, -1, flags);
        // No GPU (a virtual display, say): software rendering still shows the game.
        if (_renderer == nullptr) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (_renderer == nullptr) {
            SDL_DestroyWindow(_window);
            throw Exception(SdlFailure("Could not make a renderer for the window"));
        }
        SDL_RenderSetLogicalSize(_renderer, _options.Width, _options.Height);
        // Shown only now: making an OpenGL renderer makes the window anew, placed where it was.
        ShowFitted(_window, options);
        Setup();
    }

    ~SdlRenderer() override {
        _rasteriser.reset();
        // Text images that outlive the renderer leave their textures to SDL_DestroyRenderer.
        _imageOwner.reset();
        for (auto& [key, glyph] : _glyphs) {
            SDL_DestroyTexture(glyph.Texture);
            if (glyph.Pixels != nullptr) SDL_FreeSurface(glyph.Pixels);
        }
        for (auto& [size, font] : _fonts) {
            if (font != nullptr) TTF_CloseFont(font);
        }
        for (auto& entry : _textures) {
            if (entry.Texture != nullptr) SDL_DestroyTexture(entry.Texture);
            for (const SizedTexture& sized : entry.Sizes) {
                if (sized.Texture != nullptr) SDL_DestroyTexture(sized.Texture);
            }
        }
        for (auto& [texture, derived] : _derived) DestroyCopies(derived);
        if (_white != nullptr) SDL_DestroyTexture(_white);
        if (_lastFrame != nullptr) SDL_FreeSurface(_lastFrame);
        SDL_DestroyRenderer(_renderer);
        if (_window != nullptr) SDL_DestroyWindow(_window);
        if (_target != nullptr) SDL_FreeSurface(_target);
    }

    std::string Name() const {
        SDL_RendererInfo info{};
        std::string name = SDL_GetRendererInfo(_renderer, &info) == 0 && info.name != nullptr ? info.name : "unknown";
        return _window == nullptr ? name + " (off screen)" : name;
    }

    // SVG rasters made so far, the files' own included; those read from the cache not.
    int Rasterisations() const { return _rasteriser->Rasterisations() + _ownRasterisations; }

    int Width() const override { return _options.Width; }
    int Height() const override { return _options.Height; }

    TextureHandle LoadTexture(std::string_view path) override {
        const std::string key(path);
        if (auto found = _texturePaths.find(key); found != _texturePaths.end()) return found->second;
        TextureHandle handle;
        int width = 0;
        int height = 0;
        if (IsSvg(key)) {
            if (std::optional<TextureEntry> svg = DeclaredSvg(key)) {
                _textures.push_back(std::move(*svg));
                handle.Id = static_cast<std::uint32_t>(_textures.size());
                _texturePaths.emplace(key, handle);
                return handle;
            }
        }
        if (SDL_Surface* surface = LoadSurface(key, width, height); surface == nullptr) {
            Log::Error("Could not load the texture \"" + key + "\": " + IMG_GetError());
        } else {
            const int rasterWidth = surface->w;
            const int rasterHeight = surface->h;
            SDL_Texture* texture = MakeTexture(surface);
            if (texture == nullptr) {
                Log::Error("Could not make the texture \"" + key + "\": " + SDL_GetError());
            } else {
                TextureEntry entry;
                entry.Texture = texture;
                entry.Width = width;
                entry.Height = height;
                entry.Path = key;
                entry.Svg = IsSvg(key);
                entry.Opaque = WhollyOpaque(texture, rasterHeight);
                entry.RasterWidth = rasterWidth;
                entry.RasterHeight = rasterHeight;
                entry.BaseTried = true;
                if (entry.Svg) entry.From = SourceOf(key, width, height);
                _textures.push_back(std::move(entry));
                handle.Id = static_cast<std::uint32_t>(_textures.size());
            }
        }
        // Failures are remembered too, so a missing sprite logs once rather than every frame.
        _texturePaths.emplace(key, handle);
        return handle;
    }

    void PrepareTexture(TextureHandle texture, float width, float height) override {
        if (!texture.Valid() || texture.Id > _textures.size()) return;
        Ask(texture, _textures[texture.Id - 1], width, height, false);
    }

    TextureSize GetTextureSize(TextureHandle texture) const override {
        if (!texture.Valid() || texture.Id > _textures.size()) return {};
        const auto& entry = _textures[texture.Id - 1];
        return {entry.Width, entry.Height};
    }

    void BeginFrame(Color clear) override {
        _drawList.Clear();
        _clear = clear;
    }

    void DrawQuad(const QuadCommand& quad) override { _drawList.Add(quad); }
    void DrawText(const TextCommand& text) override { _drawList.Add(text); }

    void EndFrame() override {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, ToByte(_clear.R), ToByte(_clear.G), ToByte(_clear.B), ToByte(_clear.A));
        SDL_RenderClear(_renderer);
        const std::vector<const DrawList::Command*>& commands = _drawList.Sorted();
        AskForMissingRasters(commands);
        for (const DrawList::Command* command : commands) {
            if (const auto* quad = std::get_if<QuadCommand>(command)) {
                Draw(*quad);
            } else {
                Draw(std::get<TextCommand>(*command));
            }
        }
        if (_keepLastFrame) KeepFrame();
        SDL_RenderPresent(_renderer);
        _hasFrame = true;
        AdoptFinishedRaster();
    }

    TextSize MeasureText(std::string_view text, float fontSize) override {
        TTF_Font* font = FontFor(fontSize);
        if (font == nullptr) return {};
        float width = 0.0f;
        DecodeUtf8(text, _measuredCodes);
        for (char32_t code : _measuredCodes) width += static_cast<float>(GlyphFor(font, fontSize, code).Advance);
        return {width, static_cast<float>(TTF_FontHeight(font))};
    }

    std::unique_ptr<TextImage> MakeTextImage(std::span<const TextImageRun> runs) override {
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
        SDL_Texture* texture = MakeTexture(pixels);
        if (texture == nullptr) return nullptr;
        return std::make_unique<SdlTextImage>(this, TextureSize{width, height}, texture, _imageOwner);
    }

    // Frees a text image's texture and the copies made of it.
    void ReleaseTextImage(SDL_Texture* texture) {
        if (const auto found = _derived.find(texture); found != _derived.end()) {
            DestroyCopies(found->second);
            _derived.erase(found);
        }
        SDL_DestroyTexture(texture);
    }

    Image ReadPixels() override {
        SDL_Surface* source = _window == nullptr ? _target : _lastFrame;
        if (!_hasFrame || source == nullptr) return {};
        Image image(source->w, source->h);
        SDL_LockSurface(source);
        for (int y = 0; y < source->h; ++y) {
            const auto* row =
                static_cast<const Uint8*>(source->pixels) + static_cast<std::ptrdiff_t>(y) * source->pitch;
            std::memcpy(&image.Pixels()[static_cast<std::size_t>(y) * source->w], row,
                        static_cast<std::size_t>(source->w) * 4);
        }
        SDL_UnlockSurface(source);
        return image;
    }

    void SavePng(const std::string& path) override {
        SDL_Surface* source = _window == nullptr ? _target : _lastFrame;
        if (!_hasFrame || source == nullptr) throw Exception("There is no finished frame to save as \"" + path + "\".");
        std::string png;
        if (IMG_SavePNG_RW(source, AppendingTo(png), 1) != 0) {
            throw Exception("Could not write \"" + path + "\": " + std::string(IMG_GetError()));
        }
        Files::WriteAllText(path, png);
    }

private:
    // An SVG rasterised at one size it is drawn at; until `Texture` is made, the raster is on
    // its way from `Job`.
    struct SizedTexture {
        int Width;
        int Height;
        SDL_Texture* Texture;
        bool Opaque;
        SvgRasteriser::Job* Job;
    };

    // What a quad draws: a texture and whether every pixel of it covers (then drawn without
    // blending, which is cheaper and looks the same).
    struct Raster {
        SDL_Texture* Texture = nullptr;
        bool Opaque = false;
    };

    // Rows [Top, Bottom) of a texture, every pixel of them fully opaque; none when equal.
    struct OpaqueRows {
        int Top = 0;
        int Bottom = 0;
    };

    struct TextureEntry {
        // The file's own raster: a PNG's, made at once; an SVG's only when a quad needs it
        // (a size with no raster of its own), since SVGs are drawn from rasters at their size.
        SDL_Texture* Texture = nullptr;
        bool BaseTried = false;
        int Width = 0;
        int Height = 0;
        std::string Path;
        bool Svg = false;
        bool Opaque = false;
        // The pixels of `Texture` (an SVG's may be larger than its file size).
        int RasterWidth = 0;
        int RasterHeight = 0;
        SvgRasteriser::Source From;
        std::vector<SizedTexture> Sizes;
        bool SizesFull = false;
    };

    // Sizes an SVG is rasterised at beyond its first; past this, it is stretched from the
    // nearest one instead (a sprite whose drawn size keeps changing).
    static constexpr std::size_t MaxSizesPerTexture = 8;
    static constexpr int LargestRasterSide = 2048;
    // Fewer opaque rows than this are blended with the rest of the quad.
    static constexpr int MinOpaqueStrip = 8;

    static bool IsSvg(const std::string& path) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    }

    // The longest run of rows of `surface` in which every pixel is fully opaque: a panel or a
    // button with rounded corners is opaque but for a few rows at its top and bottom.
    static OpaqueRows OpaqueRowsOf(SDL_Surface* surface) {
        if (SDL_HasColorKey(surface)) return {};
        if (surface->format->Amask == 0 && surface->format->palette == nullptr) return {0, surface->h};
        SDL_Surface* pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (pixels == nullptr) return {};
        OpaqueRows longest;
        int runStart = 0;
        SDL_LockSurface(pixels);
        for (int y = 0; y < pixels->h; ++y) {
            const auto* row =
                static_cast<const Uint8*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
            bool opaque = true;
            for (int x = 0; x < pixels->w && opaque; ++x) opaque = row[x * 4 + 3] == 255;
            if (!opaque) {
                runStart = y + 1;
            } else if (y + 1 - runStart > longest.Bottom - longest.Top) {
                longest = {runStart, y + 1};
            }
        }
        SDL_UnlockSurface(pixels);
        SDL_FreeSurface(pixels);
        return longest;
    }

    // A texture of `surface`'s pixels, blended and scaled as this renderer draws; takes the
    // surface. Null when SDL cannot make it.
    SDL_Texture* MakeTexture(SDL_Surface* surface) {
        const OpaqueRows rows = OpaqueRowsOf(surface);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
        SDL_FreeSurface(surface);
        if (texture == nullptr) return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, _scaleMode);
        if (rows.Bottom > rows.Top) _opaqueRows.emplace(texture, rows);
        return texture;
    }

    // Whether every pixel of `texture` (`height` rows) is fully opaque, from the rows MakeTexture
    // found, so a file's pixels are scanned once.
    bool WhollyOpaque(SDL_Texture* texture, int height) const {
        const auto found = _opaqueRows.find(texture);
        return found != _opaqueRows.end() && found->second.Top == 0 && found->second.Bottom == height;
    }

    // The raster of `entry` for a quad of `width` x `height` logical pixels: an SVG is
    // rasterised at that size once and kept, so it is neither stretched nor rasterised again.
    Raster AtDrawnSize(TextureEntry& entry, float width, float height) {
        if (!entry.Svg) return {entry.Texture, entry.Opaque};
        const int w = static_cast<int>(std::lround(width));
        const int h = static_cast<int>(std::lround(height));
        if (w <= 0 || h <= 0 || w > LargestRasterSide || h > LargestRasterSide) return Base(entry);
        if (entry.Texture != nullptr && w == entry.RasterWidth && h == entry.RasterHeight) return Base(entry);
        for (SizedTexture& sized : entry.Sizes) {
            if (sized.Width == w && sized.Height == h) return Ready(sized);
        }
        if (entry.SizesFull) return Nearest(entry, w, h);
        if (entry.Sizes.size() >= MaxSizesPerTexture) {
            entry.SizesFull = true;
            return Nearest(entry, w, h);
        }
        const SvgRasteriser::Raster made = _rasteriser->Make(entry.From, w, h);
        SDL_Texture* texture = made.Surface == nullptr ? nullptr : MakeTexture(made.Surface);
        if (texture == nullptr) {
            // Not tried again: the file's own raster still draws.
            entry.SizesFull = true;
            return Base(entry);
        }
        entry.Sizes.push_back({w, h, texture, made.Opaque, nullptr});
        return {texture, made.Opaque};
    }

    // The size in whole pixels a raster of `entry` for `width` x `height` would be made at, when
    // it has none there yet and may have another.
    static std::optional<std::pair<int, int>> NewSize(const TextureEntry& entry, float width, float height) {
        if (!entry.Svg || entry.SizesFull || entry.Sizes.size() >= MaxSizesPerTexture) return std::nullopt;
        const int w = static_cast<int>(std::lround(width));
        const int h = static_cast<int>(std::lround(height));
        if (w <= 0 || h <= 0 || w > LargestRasterSide || h > LargestRasterSide) return std::nullopt;
        if (entry.Texture != nullptr && w == entry.RasterWidth && h == entry.RasterHeight) return std::nullopt;
        for (const SizedTexture& sized : entry.Sizes) {
            if (sized.Width == w && sized.Height == h) return std::nullopt;
        }
        return std::pair{w, h};
    }

    // The file's own raster, made the first time it is wanted.
    Raster Base(TextureEntry& entry) {
        if (!entry.BaseTried) {
            entry.BaseTried = true;
            int width = 0;
            int height = 0;
            if (SDL_Surface* surface = LoadSurface(entry.Path, width, height)) {
                entry.RasterWidth = surface->w;
                entry.RasterHeight = surface->h;
                entry.Texture = MakeTexture(surface);
                entry.Opaque = WhollyOpaque(entry.Texture, entry.RasterHeight);
            }
        }
        return {entry.Texture, entry.Opaque};
    }

    // The texture of `sized`, its raster taken (or waited for) when it is still on its way.
    Raster Ready(SizedTexture& sized) {
        if (sized.Job != nullptr) Adopt(sized, _rasteriser->Take(std::exchange(sized.Job, nullptr)));
        return {sized.Texture, sized.Opaque};
    }

    void Adopt(SizedTexture& sized, const SvgRasteriser::Raster& made) {
        sized.Texture = made.Surface == nullptr ? nullptr : MakeTexture(made.Surface);
        sized.Opaque = made.Opaque;
    }

    // The rasters this frame draws that are not made yet all go to the workers at once, ahead
    // of the rest: a frame that needs many (the first) draws them on every core, taking each in
    // turn as it draws.
    void AskForMissingRasters(const std::vector<const DrawList::Command*>& commands) {
        for (const DrawList::Command* command : commands) {
            const auto* quad = std::get_if<QuadCommand>(command);
            if (quad == nullptr || !quad->Texture.Valid() || quad->Texture.Id > _textures.size()) continue;
            TextureEntry& entry = _textures[quad->Texture.Id - 1];
            if (!entry.Svg) continue;
            const auto [width, height] = RasterSizeFor(*quad);
            const int w = static_cast<int>(std::lround(width));
            const int h = static_cast<int>(std::lround(height));
            bool found = false;
            for (SizedTexture& sized : entry.Sizes) {
                if (sized.Width != w || sized.Height != h) continue;
                found = true;
                if (sized.Job != nullptr) _rasteriser->Hurry(sized.Job);
            }
            if (!found) Ask(quad->Texture, entry, width, height, true);
        }
    }

    // Queues the raster of `entry` for quads of `width` x `height` when it has none there yet.
    void Ask(TextureHandle texture, TextureEntry& entry, float width, float height, bool urgent) {
        const std::optional<std::pair<int, int>> size = NewSize(entry, width, height);
        if (!size) return;
        const std::size_t tag = (texture.Id - 1) * MaxSizesPerTexture + entry.Sizes.size();
        entry.Sizes.push_back({size->first, size->second, nullptr, false,
                               _rasteriser->Queue(entry.From, size->first, size->second, tag, urgent)});
    }

    // The size in logical pixels the raster for `quad` is made at: its drawn size (upright
    // quads on whole pixels), and for a quad showing part of its sprite the whole at that size.
    static std::pair<float, float> RasterSizeFor(const QuadCommand& quad) {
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

    // A raster the workers have finished becomes a texture here, one a frame: the start's
    // first frames stay light, and a sprite first drawn before its turn takes its own.
    void AdoptFinishedRaster() {
        SvgRasteriser::Raster made;
        std::size_t tag = 0;
        if (!_rasteriser->TakeFinished(made, tag)) return;
        SizedTexture& sized = _textures[tag / MaxSizesPerTexture].Sizes[tag % MaxSizesPerTexture];
        sized.Job = nullptr;
        Adopt(sized, made);
    }

    // An SVG whose size its file declares, with no raster yet; nullopt when the file cannot be
    // read or does not say (then it is loaded as any other picture).
    std::optional<TextureEntry> DeclaredSvg(const std::string& path) {
        const std::string file = (std::filesystem::path(_options.ResourcesRoot) / path).string();
        std::size_t size = 0;
        void* data = SDL_LoadFile(file.c_str(), &size);
        if (data == nullptr) return std::nullopt;
        auto bytes = std::make_shared<const std::string>(static_cast<const char*>(data), size);
        SDL_free(data);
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

    // The rasteriser's source for an SVG already loaded whole (one whose file names no size).
    SvgRasteriser::Source SourceOf(const std::string& path, int width, int height) const {
        const std::string file = (std::filesystem::path(_options.ResourcesRoot) / path).string();
        std::size_t size = 0;
        void* data = SDL_LoadFile(file.c_str(), &size);
        auto bytes = std::make_shared<const std::string>(data == nullptr ? "" : static_cast<const char*>(data), size);
        SDL_free(data);
        return {bytes, ContentHash(*bytes), width, height};
    }

    // The smallest raster at least `w` wide, else the largest.
    Raster Nearest(TextureEntry& entry, int w, int h) {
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

    void Setup() {
        SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        if (white == nullptr) throw Exception(SdlFailure("Could not make the solid-colour surface"));
        SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        _white = SDL_CreateTextureFromSurface(_renderer, white);
        SDL_FreeSurface(white);
        if (_white == nullptr) throw Exception(SdlFailure("Could not make the solid-colour texture"));
        SDL_RendererInfo info{};
        _software = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        // Rasterising is the bulk of a sprite's first draw; a core or two stay for the frames.
        const auto cores = static_cast<int>(std::thread::hardware_concurrency());
        _rasteriser = std::make_unique<SvgRasteriser>(_options.SpriteCacheFolder, std::clamp(cores - 1, 1, 4));
    }

    void Draw(const QuadCommand& quad) {
        if (quad.Texture.Valid() && quad.Texture.Id > _textures.size()) return;
        if (quad.Width == 0.0f || quad.Height == 0.0f || quad.Tint.A <= 0.0f) return;
        int flip = quad.FlipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        // A negative size is a mirrored quad.
        if (quad.Width < 0.0f) flip ^= SDL_FLIP_HORIZONTAL;
        if (quad.Height < 0.0f) flip ^= SDL_FLIP_VERTICAL;
        float width = std::fabs(quad.Width);
        float height = std::fabs(quad.Height);
        SDL_FRect target{quad.CenterX - width * 0.5f, quad.CenterY - height * 0.5f, width, height};
        // Upright quads take the plain copy (the software renderer's turning copy makes
        // temporary surfaces on every call), on whole pixels: that renderer cuts a fractional
        // rectangle down, and one a pixel off its texture's size takes the slow scaling blit.
        // The size is rounded on its own, so a moving sprite keeps the raster it was given.
        const bool upright = quad.RotationDegrees == 0.0f && (flip & SDL_FLIP_VERTICAL) == 0;
        if (upright) {
            width = std::round(width);
            height = std::round(height);
            if (width <= 0.0f || height <= 0.0f) return;
            target = {std::round(quad.CenterX - width * 0.5f), std::round(quad.CenterY - height * 0.5f), width, height};
        }
        if (!quad.Texture.Valid() && upright) {
            FillSolid(quad, target);
            return;
        }
        SDL_Texture* texture = _white;
        bool opaque = true;
        QuadCommand part = quad;
        if (quad.Texture.Valid()) {
            TextureEntry& entry = _textures[quad.Texture.Id - 1];
            // A quad showing part of its sprite draws the whole at its size over that part.
            const auto [rasterWidth, rasterHeight] = RasterSizeFor(quad);
            const Raster raster = AtDrawnSize(entry, rasterWidth, rasterHeight);
            if (raster.Texture == nullptr) return;
            texture = raster.Texture;
            opaque = raster.Opaque;
        }
        if (upright && flip == SDL_FLIP_HORIZONTAL) {
            if (SDL_Texture* mirrored = DerivedOf(texture, Derivation::Mirrored)) {
                texture = mirrored;
                flip = SDL_FLIP_NONE;
                // The part is taken from the mirror image, so it is mirrored too.
                if (part.SourceWidth < 1.0f) part.SourceX = 1.0f - part.SourceX - part.SourceWidth;
            }
        }
        const SDL_BlendMode blend = BlendFor(quad, opaque);
        const SDL_Color tint{ToByte(quad.Tint.R), ToByte(quad.Tint.G), ToByte(quad.Tint.B), ToByte(quad.Tint.A)};
        // Copies of a texture (mirror image, silhouette, kinds) have its size, so one part serves all.
        SDL_Rect source{};
        const SDL_Rect* sourcePart = SourceRect(texture, part, source);
        CopyPath path = CopyPath::Triangles;
        // The software renderer stretches a copy that crosses the screen's edge through a
        // temporary surface: such a copy is handed over in pieces that lie on the screen.
        std::array<Piece, 9> pieces{};
        std::size_t pieceCount = 0;
        if (upright) {
            path = IsScaled(texture, sourcePart, target) ? CopyPath::Stretched : CopyPath::Plain;
            if (path == CopyPath::Stretched && flip == SDL_FLIP_NONE && _window == nullptr && !Inside(target)) {
                pieceCount = PiecesOnScreen(texture, sourcePart, target, pieces);
                if (pieceCount == 0) return;
            }
        }
        const auto copy = [&](SDL_Texture* drawn, SDL_Color colour) {
            if (pieceCount == 0) {
                Copy(drawn, sourcePart, target, quad.RotationDegrees, flip, colour);
                return;
            }
            for (std::size_t i = 0; i < pieceCount; ++i) {
                SDL_RenderCopyF(_renderer, drawn, &pieces[i].Source, &pieces[i].Target);
            }
        };
        const bool inStrips = pieceCount == 0 && path == CopyPath::Plain && flip == SDL_FLIP_NONE &&
                              blend == SDL_BLENDMODE_BLEND && tint.a == 255 &&
                              CopyWithOpaqueRows(texture, sourcePart, target, tint);
        if (!inStrips) copy(InDrawKind(texture, blend, tint, path), tint);
        if (quad.Flash > 0.0f) {
            // The flash is the drawn texture's white silhouette blended over it.
            SDL_Texture* silhouette = quad.Texture.Valid() ? DerivedOf(texture, Derivation::Silhouette) : _white;
            if (silhouette == nullptr) return;
            const SDL_Color white{255, 255, 255, ToByte(quad.Flash * quad.Tint.A)};
            copy(InDrawKind(silhouette, SDL_BLENDMODE_BLEND, white, path), white);
        }
    }

    // A blended one-to-one copy of `part` of `texture` (null: all of it) to `target`, off screen,
    // in strips: the rows of the part that are wholly opaque replace what is under them, which
    // shows the same pixels for the price of a plain copy instead of a blend of every pixel; the
    // rows above and below blend. A panel or a row of the battle screen is opaque but for its
    // rounded corners. False, with nothing drawn, when the part has too few opaque rows to be
    // worth the extra copies.
    bool CopyWithOpaqueRows(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target, SDL_Color tint) {
        if (_window != nullptr) return false;
        const auto found = _opaqueRows.find(texture);
        if (found == _opaqueRows.end()) return false;
        SDL_Rect from{};
        if (!PartOf(texture, part, from)) return false;
        const int top = std::max(from.y, found->second.Top);
        const int bottom = std::min(from.y + from.h, found->second.Bottom);
        if (bottom - top < MinOpaqueStrip) return false;
        const auto strip = [&](int first, int last, SDL_BlendMode blend) {
            if (last <= first) return;
            const SDL_Rect source{from.x, first, from.w, last - first};
            const SDL_FRect to{target.x, target.y + static_cast<float>(first - from.y), target.w,
                               static_cast<float>(last - first)};
            SDL_RenderCopyF(_renderer, InDrawKind(texture, blend, tint, CopyPath::Plain), &source, &to);
        };
        strip(from.y, top, SDL_BLENDMODE_BLEND);
        strip(top, bottom, SDL_BLENDMODE_NONE);
        strip(bottom, from.y + from.h, SDL_BLENDMODE_BLEND);
        return true;
    }

    // An upright quad without a texture, and its flash, as filled rectangles: the one-pixel
    // white texture, stretched in every tint, would keep relinking its blit map on the software
    // renderer, and cost it a temporary surface wherever it crosses the screen's edge.
    void FillSolid(const QuadCommand& quad, const SDL_FRect& target) {
        SDL_SetRenderDrawBlendMode(_renderer, BlendFor(quad, true));
        SDL_SetRenderDrawColor(_renderer, ToByte(quad.Tint.R), ToByte(quad.Tint.G), ToByte(quad.Tint.B),
                               ToByte(quad.Tint.A));
        SDL_RenderFillRectF(_renderer, &target);
        if (quad.Flash <= 0.0f) return;
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, 255, 255, 255, ToByte(quad.Flash * quad.Tint.A));
        SDL_RenderFillRectF(_renderer, &target);
    }

    // Additive quads add; quads of an opaque texture (or none) at full opacity replace what is
    // under them, which is cheaper and looks the same; the rest blend.
    static SDL_BlendMode BlendFor(const QuadCommand& quad, bool opaque) {
        if (quad.Blend == BlendMode::Additive) return SDL_BLENDMODE_ADD;
        return opaque && quad.Tint.A >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }

    // The pixels of `texture` a copy of `part` (null: all of it) reads; false when the texture
    // cannot tell its size.
    static bool PartOf(SDL_Texture* texture, const SDL_Rect* part, SDL_Rect& rect) {
        if (part != nullptr) {
            rect = *part;
            return true;
        }
        rect = {0, 0, 0, 0};
        return SDL_QueryTexture(texture, nullptr, nullptr, &rect.w, &rect.h) == 0;
    }

    // Whether `target` lies wholly on the off-screen surface.
    bool Inside(const SDL_FRect& target) const {
        return target.x >= 0.0f && target.y >= 0.0f && target.x + target.w <= static_cast<float>(_options.Width) &&
               target.y + target.h <= static_cast<float>(_options.Height);
    }

    // Part of a stretched copy: `Source` pixels drawn to `Target`.
    struct Piece {
        SDL_Rect Source;
        SDL_FRect Target;
    };

    // One axis of a piece: `Size` screen pixels from `Start` show `SourceSize` source pixels.
    struct Span {
        float Start;
        float Size;
        int Source;
        int SourceSize;
    };

    // A stretched upright copy of `part` of `texture` (null: all of it) to `target`, cut into
    // pieces that lie on the screen and show what the whole copy shows there: the source pixels
    // wholly on the screen, and on each side the one the edge cuts through, stretched over the
    // part of it that shows. The number of pieces, 0 when none of the copy shows.
    std::size_t PiecesOnScreen(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target,
                               std::array<Piece, 9>& pieces) const {
        SDL_Rect from{};
        if (!PartOf(texture, part, from)) return 0;
        std::array<Span, 3> across{};
        std::array<Span, 3> down{};
        const std::size_t columns =
            SpansOnScreen(target.x, target.w, static_cast<float>(_options.Width), from.x, from.w, across);
        const std::size_t rows =
            SpansOnScreen(target.y, target.h, static_cast<float>(_options.Height), from.y, from.h, down);
        std::size_t count = 0;
        for (std::size_t row = 0; row < rows; ++row) {
            for (std::size_t column = 0; column < columns; ++column) {
                const Span& x = across[column];
                const Span& y = down[row];
                pieces[count++] = {{x.Source, y.Source, x.SourceSize, y.SourceSize},
                                   {x.Start, y.Start, x.Size, y.Size}};
            }
        }
        return count;
    }

    // One axis of PiecesOnScreen: `size` screen pixels from `start` show `sourceSize` source
    // pixels from `sourceStart`; the spans cover what of it lies in [0, screen).
    static std::size_t SpansOnScreen(float start, float size, float screen, int sourceStart, int sourceSize,
                                     std::array<Span, 3>& spans) {
        if (sourceSize <= 0 || size <= 0.0f) return 0;
        const float perPixel = size / static_cast<float>(sourceSize);
        // The visible stretch in source pixels.
        const float from = std::max(0.0f, -start) / perPixel;
        const float to = std::min(size, screen - start) / perPixel;
        if (to <= from) return 0;
        std::size_t count = 0;
        // On whole screen pixels, so that neighbouring spans meet: the renderer cuts a fractional
        // place down.
        const auto add = [&](float first, float last, int pixel, int pixels) {
            const float left = std::round(start + first * perPixel);
            const float right = std::round(start + last * perPixel);
            if (right > left) spans[count++] = {left, right - left, sourceStart + pixel, pixels};
        };
        const float wholeFrom = std::ceil(from);
        const float wholeTo = std::floor(to);
        if (from < wholeFrom) add(from, std::min(to, wholeFrom), static_cast<int>(std::floor(from)), 1);
        if (wholeFrom < wholeTo) {
            add(wholeFrom, wholeTo, static_cast<int>(wholeFrom), static_cast<int>(wholeTo - wholeFrom));
        }
        if (wholeTo < to && wholeTo >= wholeFrom) add(wholeTo, to, static_cast<int>(wholeTo), 1);
        return count;
    }

    // Whether an upright copy of `part` of `texture` (null: all of it) to `target` stretches it.
    static bool IsScaled(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target) {
        SDL_Rect read{};
        if (!PartOf(texture, part, read)) return true;
        return static_cast<float>(read.w) != target.w || static_cast<float>(read.h) != target.h;
    }

    // How a quad reaches the screen: as it is, stretched, or as triangles (turned or flipped).
    enum class CopyPath { Plain, Stretched, Triangles };

    // The software renderer links a texture's blit map anew, a small allocation, whenever the
    // kind of drawing changes for that texture (blending, white or tinted, opaque or faded,
    // stretched or not): a sprite that flashes or fades would allocate on every such change.
    // There a texture keeps the kind of its first draw, and gets a copy for each other kind it
    // is drawn in, made once. Returns the texture to draw, its blending and modulation set.
    SDL_Texture* InDrawKind(SDL_Texture* texture, SDL_BlendMode blend, SDL_Color tint, CopyPath path) {
        if (_software) {
            const int blendBits = blend == SDL_BLENDMODE_NONE    ? 0
                                  : blend == SDL_BLENDMODE_BLEND ? 1
                                  : blend == SDL_BLENDMODE_ADD   ? 2
                                                                 : 3;
            const int kind = blendBits | ((tint.r & tint.g & tint.b) != 255 ? 4 : 0) | (tint.a != 255 ? 8 : 0) |
                             (static_cast<int>(path) << 4);
            Derived& derived = _derived[texture];
            if (derived.HomeKind < 0) derived.HomeKind = kind;
            if (kind != derived.HomeKind) {
                SDL_Texture*& copy = derived.KindCopies[static_cast<std::size_t>(kind)];
                if (copy == nullptr && (derived.KindsTried & (std::uint64_t{1} << kind)) == 0) {
                    derived.KindsTried |= std::uint64_t{1} << kind;
                    if (SDL_Surface* pixels = ReadBack(texture)) copy = MakeTexture(pixels);
                }
                // Without a copy the texture itself draws, as on any other renderer.
                if (copy != nullptr) texture = copy;
            }
        }
        SDL_SetTextureBlendMode(texture, blend);
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        return texture;
    }

    // `tint` is the modulation already set on the texture, which triangles take per corner.
    void Copy(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target, float rotationDegrees, int flip,
              SDL_Color tint) {
        if (rotationDegrees == 0.0f && flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(_renderer, texture, part, &target);
        } else if (_window == nullptr) {
            CopyTurned(texture, part, target, rotationDegrees, flip, tint);
        } else {
            SDL_RenderCopyExF(_renderer, texture, part, &target, rotationDegrees, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
    }

    // A turned or flipped copy as two triangles: the off-screen renderer's turning copy makes
    // two temporary surfaces on every call, its triangles none. The quad turns clockwise on the
    // screen about its centre, as the turning copy does; triangles ignore the texture's own
    // modulation, so the corners carry the tint.
    void CopyTurned(SDL_Texture* texture, const SDL_Rect* part, const SDL_FRect& target, float rotationDegrees,
                    int flip, SDL_Color tint) {
        float left = 0.0f;
        float top = 0.0f;
        float right = 1.0f;
        float bottom = 1.0f;
        int width = 0;
        int height = 0;
        if (part != nullptr && SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0 && width > 0 &&
            height > 0) {
            left = static_cast<float>(part->x) / static_cast<float>(width);
            right = static_cast<float>(part->x + part->w) / static_cast<float>(width);
            top = static_cast<float>(part->y) / static_cast<float>(height);
            bottom = static_cast<float>(part->y + part->h) / static_cast<float>(height);
        }
        if ((flip & SDL_FLIP_HORIZONTAL) != 0) std::swap(left, right);
        if ((flip & SDL_FLIP_VERTICAL) != 0) std::swap(top, bottom);
        const double radians = static_cast<double>(rotationDegrees) * (std::numbers::pi / 180.0);
        const auto cosine = static_cast<float>(std::cos(radians));
        const auto sine = static_cast<float>(std::sin(radians));
        const float centreX = target.x + target.w * 0.5f;
        const float centreY = target.y + target.h * 0.5f;
        const float halfWidth = target.w * 0.5f;
        const float halfHeight = target.h * 0.5f;
        const auto corner = [&](float x, float y, float u, float v) {
            return SDL_Vertex{{centreX + x * cosine - y * sine, centreY + x * sine + y * cosine}, tint, {u, v}};
        };
        const SDL_Vertex corners[4] = {
            corner(-halfWidth, -halfHeight, left, top),
            corner(halfWidth, -halfHeight, right, top),
            corner(halfWidth, halfHeight, right, bottom),
            corner(-halfWidth, halfHeight, left, bottom),
        };
        static constexpr int Triangles[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(_renderer, texture, corners, 4, Triangles, 6);
    }

    enum class Derivation { Mirrored, Silhouette };

    // A texture made once from another one's pixels: its mirror image, or its white
    // silhouette (the flash). Null when the renderer cannot read the pixels back.
    SDL_Texture* DerivedOf(SDL_Texture* texture, Derivation kind) {
        Derived& derived = _derived[texture];
        SDL_Texture*& made = kind == Derivation::Mirrored ? derived.Mirrored : derived.Silhouette;
        bool& tried = kind == Derivation::Mirrored ? derived.MirroredTried : derived.SilhouetteTried;
        if (tried) return made;
        tried = true;
        SDL_Surface* pixels = ReadBack(texture);
        if (pixels == nullptr) return nullptr;
        SDL_LockSurface(pixels);
        for (int y = 0; y < pixels->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * pixels->pitch);
            if (kind == Derivation::Mirrored) {
                std::reverse(row, row + pixels->w);
            } else {
                for (int x = 0; x < pixels->w; ++x) std::memset(reinterpret_cast<Uint8*>(row + x), 255, 3);
            }
        }
        SDL_UnlockSurface(pixels);
        made = MakeTexture(pixels);
        return made;
    }

    // The pixels of `texture` (RGBA32), copied through a target texture; null when the
    // renderer has no target textures.
    SDL_Surface* ReadBack(SDL_Texture* texture) {
        int width = 0;
        int height = 0;
        if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return nullptr;
        SDL_Texture* canvas =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (canvas == nullptr) return nullptr;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
        bool read = surface != nullptr && SDL_SetRenderTarget(_renderer, canvas) == 0;
        if (read) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            read =
                SDL_RenderCopy(_renderer, texture, nullptr, nullptr) == 0 &&
                SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
            SDL_SetRenderTarget(_renderer, previous);
        }
        SDL_DestroyTexture(canvas);
        if (!read && surface != nullptr) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
        return surface;
    }

    // The quad's part of `texture` in its own pixels (SVGs are rasterised larger than their
    // file's size), or null for the whole texture.
    static const SDL_Rect* SourceRect(SDL_Texture* texture, const QuadCommand& quad, SDL_Rect& rect) {
        if (quad.SourceX <= 0.0f && quad.SourceY <= 0.0f && quad.SourceWidth >= 1.0f && quad.SourceHeight >= 1.0f) {
            return nullptr;
        }
        int width = 0;
        int height = 0;
        if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return nullptr;
        const auto edge = [](float at, int size) {
            return static_cast<int>(std::lround(std::clamp(at, 0.0f, 1.0f) * static_cast<float>(size)));
        };
        rect.x = edge(quad.SourceX, width);
        rect.y = edge(quad.SourceY, height);
        rect.w = std::max(1, edge(quad.SourceX + quad.SourceWidth, width) - rect.x);
        rect.h = std::max(1, edge(quad.SourceY + quad.SourceHeight, height) - rect.y);
        return &rect;
    }

    // The image of a resource file; `width` and `height` get its own size in pixels. Small
    // SVGs are rasterised larger than that (up to 8 times, towards 512 px), so they stay sharp
    // when drawn big; the reported size stays the file's.
    SDL_Surface* LoadSurface(const std::string& path, int& width, int& height) {
        const std::string file = (std::filesystem::path(_options.ResourcesRoot) / path).string();
        SDL_Surface* surface = IMG_Load(file.c_str());
        if (surface == nullptr) return nullptr;
        width = surface->w;
        height = surface->h;
        const bool svg = IsSvg(path);
        if (svg) ++_ownRasterisations;
        const int longest = std::max(width, height);
        if (!svg || longest <= 0 || longest >= 512) return surface;
        const int factor = std::min(8, (512 + longest - 1) / longest);
        SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
        if (source == nullptr) return surface;
        SDL_Surface* sharp = IMG_LoadSizedSVG_RW(source, width * factor, height * factor);
        SDL_RWclose(source);
        ++_ownRasterisations;
        if (sharp == nullptr) return surface;
        SDL_FreeSurface(surface);
        return sharp;
    }

    void Draw(const TextCommand& text) {
        if (text.Tint.A <= 0.0f) return;
        const SDL_Color tint{ToByte(text.Tint.R), ToByte(text.Tint.G), ToByte(text.Tint.B), ToByte(text.Tint.A)};
        if (text.Image != nullptr) {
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
                CopyText(glyph->Texture, {x, y, static_cast<float>(glyph->Width), static_cast<float>(glyph->Height)},
                         tint, text.Clip);
            }
            x += static_cast<float>(glyph->Advance);
        }
    }

    // A glyph's or a text image's texture blended to `target` in `tint`; only the pixels wholly
    // inside `clip` when there is one.
    void CopyText(SDL_Texture* texture, const SDL_FRect& target, SDL_Color tint,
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

    // A glyph of a text image, at its place in the image, in its run's colour.
    struct PlacedGlyph {
        const Glyph* Shape;
        int X;
        int Y;
        SDL_Color Tint;
    };

    // Lays a glyph's coverage over `image` (both ARGB8888) in its colour, with straight alpha
    // (the over operator): blending the image then leaves what blending its glyphs one by one
    // would, exactly where they do not overlap.
    static void LayOver(SDL_Surface* image, const PlacedGlyph& placed) {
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
                const Uint32 kept = below * (255 - alpha) / 255;
                const Uint32 out = alpha + kept;
                const auto mix = [&](Uint32 top, Uint32 bottom) { return (top * alpha + bottom * kept) / out; };
                to[x] = out << 24 | mix(red, (under >> 16) & 255) << 16 | mix(green, (under >> 8) & 255) << 8 |
                        mix(blue, under & 255);
            }
        }
    }

    static int PixelSize(float fontSize) { return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512); }

    TTF_Font* FontFor(float fontSize) {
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

    // Glyphs are rendered white once per size and tinted when drawn.
    const Glyph& GlyphFor(TTF_Font* font, float fontSize, char32_t code) {
        const std::uint64_t key = (static_cast<std::uint64_t>(PixelSize(fontSize)) << 32) | code;
        if (auto found = _glyphs.find(key); found != _glyphs.end()) return found->second;
        Glyph glyph;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, code, &minX, &maxX, &minY, &maxY, &advance) == 0) glyph.Advance = advance;
        if (code != U' ') {
            SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
            if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(surface);
                surface = converted;
            }
            if (surface != nullptr) {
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

    void KeepFrame() {
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0) return;
        if (_lastFrame == nullptr || _lastFrame->w != width || _lastFrame->h != height) {
            if (_lastFrame != nullptr) SDL_FreeSurface(_lastFrame);
            _lastFrame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
            if (_lastFrame == nullptr) return;
        }
        // Read the whole output, letterbox included, not just the logical viewport.
        SDL_RenderSetLogicalSize(_renderer, 0, 0);
        SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, _lastFrame->pixels, _lastFrame->pitch);
        SDL_RenderSetLogicalSize(_renderer, _options.Width, _options.Height);
    }

    Libraries _libraries;
    RendererOptions _options;
    bool _keepLastFrame = false;
    // Off screen, nearest-pixel scaling: exact and cheap.
    SDL_ScaleMode _scaleMode = SDL_ScaleModeNearest;
    SDL_Window* _window = nullptr;
    SDL_Surface* _target = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _white = nullptr;
    SDL_Surface* _lastFrame = nullptr;
    bool _software = false;
    std::vector<TextureEntry> _textures;
    // Made in Setup, once SDL is up; goes before the textures, waiting for its workers.
    std::unique_ptr<SvgRasteriser> _rasteriser;
    int _ownRasterisations = 0;
    std::unordered_map<std::string, TextureHandle> _texturePaths;
    // The opaque rows of each texture made from a surface that has any.
    std::unordered_map<SDL_Texture*, OpaqueRows> _opaqueRows;
    struct Derived {
        SDL_Texture* Mirrored = nullptr;
        SDL_Texture* Silhouette = nullptr;
        bool MirroredTried = false;
        bool SilhouetteTried = false;
        // Copies by kind of drawing (see InDrawKind); the texture itself serves `HomeKind`.
        int HomeKind = -1;
        std::array<SDL_Texture*, 64> KindCopies{};
        std::uint64_t KindsTried = 0;
    };
    static void DestroyCopies(Derived& derived) {
        if (derived.Mirrored != nullptr) SDL_DestroyTexture(derived.Mirrored);
        if (derived.Silhouette != nullptr) SDL_DestroyTexture(derived.Silhouette);
        for (SDL_Texture* copy : derived.KindCopies) {
            if (copy != nullptr) SDL_DestroyTexture(copy);
        }
    }
    // By the texture they were made from (a file's, one of its sizes, a mirror image, a glyph, a
    // text image: which takes its entry with it when it goes, as SDL may reuse its address).
    std::unordered_map<SDL_Texture*, Derived> _derived;
    std::map<int, TTF_Font*> _fonts;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    // Kept from line to line, so drawing and measuring text allocates nothing once warm.
    std::u32string _measuredCodes;
    std::u32string _drawnCodes;
    std::vector<const Glyph*> _lineGlyphs;
    std::vector<PlacedGlyph> _imageGlyphs;
    bool _fontFailureLogged = false;
    // What the text images hold to give their textures back; gone with the renderer.
    std::shared_ptr<SdlRenderer*> _imageOwner = std::make_shared<SdlRenderer*>(this);
    DrawList _drawList;
    Color _clear = Color::Black();
    bool _hasFrame = false;
};

SdlTextImage::~SdlTextImage() {
    if (const std::shared_ptr<SdlRenderer*> owner = _owner.lock()) (*owner)->ReleaseTextImage(_texture);
}

}  // namespace

std::unique_ptr<IRenderer> CreateHeadlessRenderer(const RendererOptions& options) {
    return std::make_unique<SdlRenderer>(options);
}

std::unique_ptr<IRenderer> CreateWindowRenderer(const WindowOptions& options) {
    return std::make_unique<SdlRenderer>(options);
}

std::string SdlRendererName(const IRenderer& renderer) {
    const auto* sdl = dynamic_cast<const SdlRenderer*>(&renderer);
    return sdl == nullptr ? std::string("not an SDL renderer") : sdl->Name();
}

int SdlRasterisations(const IRenderer& renderer) {
    const auto* sdl = dynamic_cast<const SdlRenderer*>(&renderer);
    return sdl == nullptr ? -1 : sdl->Rasterisations();
}

}  // namespace Engine
