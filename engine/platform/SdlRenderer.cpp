/*
 * Sets up the SDL renderer for a window or an off-screen surface, runs its frames and reads them
 * back. Both constructors start the libraries, make the SDL_Renderer and end in Setup, which adds
 * the white texture and the SVG rasteriser. Draw calls only collect commands; EndFrame clears the
 * screen, finds the opaque quads that hide others and draws the sorted commands. ReadPixels and
 * SavePng need a finished frame, taken from the surface itself off screen and from a kept copy in
 * window mode. The functions at the end hand renderers out as IRenderer and cast them back to
 * answer questions about them.
 */
#include "engine/platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/SdlRendererCore.h"

namespace Engine {

namespace Sdl {

namespace {

std::string SdlFailure(const std::string& what) { return what + ": " + SDL_GetError(); }

// A write-only SDL stream that appends to `out`: the PNG is made in memory, so the file write
// itself can be checked (SDL_image does not report a failed write, a full disk among them).
SDL_RWops* AppendingTo(std::string& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) throw Exception(SdlFailure("Could not make a memory stream"));
    stream->type = SDL_RWOPS_UNKNOWN;
    // The stream only points at the string, which must outlive it.
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    // Only asking for the position works. Since the stream is always at its end, that is the size:
    // after 33 bytes a tell answers 33. A real move sets SDL's error and answers -1.
    stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
        return SDL_SetError("The memory stream only appends.");
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL counts objects here, not bytes: a size of 4 and a count of 10 append 40 bytes and answer
    // 10.
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    // Frees the stream alone; the string and its bytes stay with the caller.
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

}  // namespace

Libraries::Libraries(Uint32 subsystems) : _subsystems(subsystems) {
    if (_subsystems != 0 && SDL_InitSubSystem(_subsystems) != 0) throw Exception(SdlFailure("SDL could not start"));
    // The static runs IMG_Init once per process and keeps its answer. Missing PNG support is only
    // a warning, repeated for each later renderer.
    static const bool imageReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imageReady) Log::Warning("SDL_image has no PNG support");
    if (TTF_Init() != 0) {
        // A constructor that throws gets no destructor call, so the subsystems started above are
        // given back by hand.
        if (_subsystems != 0) SDL_QuitSubSystem(_subsystems);
        throw Exception(SdlFailure("SDL_ttf could not start"));
    }
}

Libraries::~Libraries() {
    TTF_Quit();
    if (_subsystems != 0) SDL_QuitSubSystem(_subsystems);
}

SdlRenderer::SdlRenderer(const RendererOptions& options) : _libraries(0), _options(options) {
    // RGBA32 means the bytes lie in the order R, G, B, A on every machine, so ReadPixels can copy
    // rows without converting them.
    _target = SDL_CreateRGBSurfaceWithFormat(0, options.Width, options.Height, 32, SDL_PIXELFORMAT_RGBA32);
    if (_target == nullptr) throw Exception(SdlFailure("Could not make the off-screen surface"));
    // The software renderer draws straight into `_target`, which therefore still holds the frame
    // after it is presented. The surface must outlive the renderer.
    _renderer = SDL_CreateSoftwareRenderer(_target);
    if (_renderer == nullptr) {
        SDL_FreeSurface(_target);
        throw Exception(SdlFailure("Could not make the software renderer"));
    }
    Setup();
}

// PrepareWindowVideo runs as the argument of `_libraries`, so the desktop names are set before
// SDL's video starts, and the video runs before OpenWindow needs it.
SdlRenderer::SdlRenderer(const WindowOptions& options)
    : _libraries(PrepareWindowVideo(options)), _options(options.Renderer), _keepLastFrame(options.KeepLastFrame) {
    // Smooth scaling in the window; per texture, since the hint is process-wide.
    _scaleMode = SDL_ScaleModeLinear;
    // The handle gives the window up: from here the failure path below or the destructor destroys
    // it.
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
    // From here on drawing uses logical units: 720 x 1280 in a 450 x 800 window is scaled by
    // 0.625. A window of another shape gets bars at its sides.
    SDL_RenderSetLogicalSize(_renderer, _options.Width, _options.Height);
    // Shown only now: making an OpenGL renderer makes the window anew, placed where it was.
    ShowFitted(_window, options);
    Setup();
}

// Goes from what depends to what it depends on: workers, textures, the renderer, then the window
// or surface it draws to. `_libraries` is the first member and so is destroyed last, after this
// body, which keeps SDL and SDL_ttf running for every call here.
SdlRenderer::~SdlRenderer() {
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

std::string SdlRenderer::Name() const {
    SDL_RendererInfo info{};
    std::string name = SDL_GetRendererInfo(_renderer, &info) == 0 && info.name != nullptr ? info.name : "unknown";
    return _window == nullptr ? name + " (off screen)" : name;
}

void SdlRenderer::EndFrame() {
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, ToByte(_clear.R), ToByte(_clear.G), ToByte(_clear.B), ToByte(_clear.A));
    SDL_RenderClear(_renderer);
    const std::vector<const DrawList::Command*>& commands = _drawList.Sorted();
    // Has to come before the covers are worked out, since PlacementOf may wait for a raster; asked
    // for together, the rasters are made side by side meanwhile.
    AskForMissingRasters(commands);
    _covers.clear();
    _hiddenPixels = 0;
    // A quad is cut by covers drawn after it, so all covers are gathered before the first quad is
    // drawn. The loop adds them in rising index order. With a 720 x 1280 background as command 0
    // and an opaque 720 x 400 panel as command 5, the background can leave out 288,000 pixels.
    if (_options.CutHiddenParts && _window == nullptr) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const auto* quad = std::get_if<QuadCommand>(commands[i]);
            if (quad == nullptr || !MayCover(*quad)) continue;
            const PixelRect cover = PlacementOf(*quad).Cover;
            if (!cover.Empty()) _covers.emplace_back(i, cover);
        }
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (const auto* quad = std::get_if<QuadCommand>(commands[i])) {
            DrawUncovered(*quad, i);
        } else {
            Draw(std::get<TextCommand>(*commands[i]));
        }
    }
    // Must come before the present, after which SDL no longer promises what the back buffer holds.
    if (_keepLastFrame) KeepFrame();
    SDL_RenderPresent(_renderer);
    _hasFrame = true;
    // Done after the present, so making the texture does not delay the frame just finished.
    AdoptFinishedRaster();
}

Image SdlRenderer::ReadPixels() {
    SDL_Surface* source = _window == nullptr ? _target : _lastFrame;
    // An empty image before the first EndFrame, and in window mode when no frame was kept.
    if (!_hasFrame || source == nullptr) return {};
    Image image(source->w, source->h);
    SDL_LockSurface(source);
    for (int y = 0; y < source->h; ++y) {
        // Copied row by row, because a surface's pitch may be longer than its pixels. The source
        // steps in bytes, the image in pixels: at a width of 450, row 2 starts at pixel 900 and
        // takes 1800 bytes.
        const auto* row = static_cast<const Uint8*>(source->pixels) + static_cast<std::ptrdiff_t>(y) * source->pitch;
        std::memcpy(&image.Pixels()[static_cast<std::size_t>(y) * source->w], row,
                    static_cast<std::size_t>(source->w) * 4);
    }
    SDL_UnlockSurface(source);
    return image;
}

void SdlRenderer::SavePng(const std::string& path) {
    SDL_Surface* source = _window == nullptr ? _target : _lastFrame;
    if (!_hasFrame || source == nullptr) throw Exception("There is no finished frame to save as \"" + path + "\".");
    std::string png;
    // The 1 makes SDL_image close the stream, which frees it. The file is touched only after the
    // whole PNG is made, so a failed encoding leaves an older file as it was.
    if (IMG_SavePNG_RW(source, AppendingTo(png), 1) != 0) {
        throw Exception("Could not write \"" + path + "\": " + std::string(IMG_GetError()));
    }
    Files::WriteAllText(path, png);
}

void SdlRenderer::Setup() {
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (white == nullptr) throw Exception(SdlFailure("Could not make the solid-colour surface"));
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    _white = SDL_CreateTextureFromSurface(_renderer, white);
    SDL_FreeSurface(white);
    if (_white == nullptr) throw Exception(SdlFailure("Could not make the solid-colour texture"));
    SDL_RendererInfo info{};
    // Also true for a window that fell back to software rendering, not just off screen.
    _software = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Rasterising is the bulk of a sprite's first draw; a core or two stay for the frames.
    const int cores = UsableCores();
    // One core still gets 1 worker, 4 cores get 3, and 16 cores stop at 4.
    _rasteriser = std::make_unique<SvgRasteriser>(_options.SpriteCacheFolder, std::clamp(cores - 1, 1, 4));
}

void SdlRenderer::KeepFrame() {
    int width = 0, height = 0;
    // On failure the frame kept before, if any, stays.
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0) return;
    // The surface is reused until the window's output changes size, so most frames allocate
    // nothing here.
    if (_lastFrame == nullptr || _lastFrame->w != width || _lastFrame->h != height) {
        if (_lastFrame != nullptr) SDL_FreeSurface(_lastFrame);
        _lastFrame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (_lastFrame == nullptr) return;
    }
    // Read the whole output, letterbox included, not just the logical viewport.
    SDL_RenderSetLogicalSize(_renderer, 0, 0);
    SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, _lastFrame->pixels, _lastFrame->pitch);
    // Without this the next frame would be drawn in window pixels, and a 720 wide screen would run
    // past a 450 wide window.
    SDL_RenderSetLogicalSize(_renderer, _options.Width, _options.Height);
}

}  // namespace Sdl

std::unique_ptr<IRenderer> CreateHeadlessRenderer(const RendererOptions& options) {
    return std::make_unique<Sdl::SdlRenderer>(options);
}

// The type of the options alone picks the constructor: WindowOptions here, RendererOptions for the
// headless one.
std::unique_ptr<IRenderer> CreateWindowRenderer(const WindowOptions& options) {
    return std::make_unique<Sdl::SdlRenderer>(options);
}

std::string SdlRendererName(const IRenderer& renderer) {
    const auto* sdl = dynamic_cast<const Sdl::SdlRenderer*>(&renderer);
    return sdl == nullptr ? std::string("not an SDL renderer") : sdl->Name();
}

// The cast gives null for another kind of renderer; -1 then tells it apart from an SDL renderer
// that has rasterised nothing, which answers 0.
int SdlRasterisations(const IRenderer& renderer) {
    const auto* sdl = dynamic_cast<const Sdl::SdlRenderer*>(&renderer);
    return sdl == nullptr ? -1 : sdl->Rasterisations();
}

long long SdlHiddenPixels(const IRenderer& renderer) {
    const auto* sdl = dynamic_cast<const Sdl::SdlRenderer*>(&renderer);
    return sdl == nullptr ? -1 : sdl->HiddenPixels();
}

}  // namespace Engine
