#include "engine/platform/GameWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// A window manager tells its frame some time after the window is mapped (on X11 a property
// that arrives as an event); one that has said nothing by then is taken to say nothing.
constexpr Uint64 FrameWaitMilliseconds = 500;

// The window's place inside the usable area of a display (panels excluded); centred at the
// wanted size when the display cannot tell.
ScreenRect FittedPlace(int display, const WindowOptions& options, const WindowBorders& borders) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), options.WindowWidth,
                options.WindowHeight};
    }
    return FitWindow({usable.x, usable.y, usable.w, usable.h}, borders, options.WindowWidth, options.WindowHeight);
}

// The frame around a shown window as the window manager tells it, or nothing when the video
// driver cannot ask (the dummy driver) or nobody answers in time (no window manager at all).
std::optional<WindowBorders> AwaitFrame(SDL_Window* window) {
    const Uint64 giveUp = SDL_GetTicks64() + FrameWaitMilliseconds;
    for (;;) {
        WindowBorders frame;
        if (SDL_GetWindowBordersSize(window, &frame.Top, &frame.Left, &frame.Bottom, &frame.Right) != 0) {
            return std::nullopt;
        }
        if (frame.Top + frame.Left + frame.Bottom + frame.Right > 0) return frame;
        if (SDL_GetTicks64() >= giveUp) return std::nullopt;
        SDL_Delay(5);
        // The answer comes as an event; the events stay queued for the game's own pump.
        SDL_PumpEvents();
    }
}

void SetIcon(SDL_Window* window, const WindowOptions& options) {
    if (options.Icon.empty()) return;
    const std::string file = (std::filesystem::path(options.Renderer.ResourcesRoot) / options.Icon).string();
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (icon == nullptr) {
        Log::Warning("The window has no icon: could not load \"" + file + "\": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

void WindowCloser::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }

std::uint32_t PrepareWindowVideo(const WindowOptions& options) {
    if (!options.AppId.empty()) {
        // Task bars match a window to its desktop entry by these names.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.AppId.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.AppId.c_str(), 0);
    }
    return SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}

WindowHandle OpenWindow(const WindowOptions& options) {
    // Placed where it fits from the start (a window moved after it was made may stay put),
    // with room for a frame of a size not known yet.
    const ScreenRect place = FittedPlace(0, options, UnknownFrameMargin);
    // Hidden until it has its renderer and icon, so the window manager sees it whole from the first.
    WindowHandle window(SDL_CreateWindow(options.Title.c_str(), place.X, place.Y, place.Width, place.Height,
                                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (window == nullptr) throw Exception(std::string("Could not open the window: ") + SDL_GetError());
    return window;
}

void ShowFitted(SDL_Window* window, const WindowOptions& options) {
    // A window made anew for its renderer loses an icon given before.
    SetIcon(window, options);
    SDL_ShowWindow(window);
    // The frame is known only once the window is shown; then the window takes the room it leaves.
    if (const std::optional<WindowBorders> frame = AwaitFrame(window)) {
        const ScreenRect framed = FittedPlace(std::max(0, SDL_GetWindowDisplayIndex(window)), options, *frame);
        SDL_SetWindowSize(window, framed.Width, framed.Height);
        SDL_SetWindowPosition(window, framed.X, framed.Y);
    }
}

}  // namespace Engine
