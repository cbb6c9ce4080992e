#pragma once

namespace Engine {

// A rectangle in screen pixels.
struct ScreenRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The window frame's decoration around the client area, in screen pixels.
struct WindowBorders {
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
};

// The client area for a window that wants `wantedWidth` x `wantedHeight`: as large as that at
// most, shrunk keeping its aspect so that it and its borders fit inside `usable` (the display
// minus panels), and centred there. Never smaller than 1 x 1.
ScreenRect FitWindow(const ScreenRect& usable, const WindowBorders& borders, int wantedWidth, int wantedHeight);

}  // namespace Engine
