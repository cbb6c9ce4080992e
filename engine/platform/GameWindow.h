#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/SdlRenderer.h"
#include "engine/platform/WindowFit.h"

struct SDL_Window;

namespace Engine {

// Destroys an SDL window.
struct WindowCloser {
    void operator()(SDL_Window* window) const;
};
using WindowHandle = std::unique_ptr<SDL_Window, WindowCloser>;

// The room left around the client area while the window manager has not told its frame (or
// never does): enough for a title bar and thin edges.
inline constexpr WindowBorders UnknownFrameMargin{40, 8, 8, 8};

// Names the windows of this process after `options.AppId` for the desktop (X11's window class,
// Wayland's app id), unless the user's environment names them already; SDL reads it when its
// video starts, so call this before. Answers the SDL subsystems a window needs.
std::uint32_t PrepareWindowVideo(const WindowOptions& options);

// A hidden window titled as `options` say, placed and sized to fit the usable area of the first
// display with room for a frame (UnknownFrameMargin). Make its renderer before ShowFitted: a
// renderer may make the window anew, which places it again and drops its icon. Throws
// Engine::Exception when no window opens. SDL's video must be running.
WindowHandle OpenWindow(const WindowOptions& options);

// Gives `window` its icon (a missing or unreadable one is logged and the window goes without),
// shows it and, once the window manager tells the frame it put around it, sizes and places it so
// that its client area, as large as the wanted size at most, portrait kept, and that frame fit
// the usable area of its display. Where nobody tells a frame the window keeps its margin.
void ShowFitted(SDL_Window* window, const WindowOptions& options);

}  // namespace Engine
