/*
 * Works out where a window's client area goes on a display, shrinking it to the room left inside
 * the borders.
 */
#include "engine/platform/WindowFit.h"

#include <algorithm>

namespace Engine {

ScreenRect FitWindow(const ScreenRect& usable, const WindowBorders& borders, int wantedWidth, int wantedHeight) {
    const int roomWidth = std::max(1, usable.Width - borders.Left - borders.Right);
    const int roomHeight = std::max(1, usable.Height - borders.Top - borders.Bottom);
    wantedWidth = std::max(1, wantedWidth);
    wantedHeight = std::max(1, wantedHeight);
    // Integer arithmetic, so the result is the same on every machine.
    int width = wantedWidth;
    int height = wantedHeight;
    if (width > roomWidth) {
        width = roomWidth;
        // Wanted 1600 x 900 with room for 800 x 800 gives 800 x 450; long long keeps the product
        // from overflowing.
        height = static_cast<int>(static_cast<long long>(wantedHeight) * roomWidth / wantedWidth);
    }
    if (height > roomHeight) {
        height = roomHeight;
        // Starts again from the wanted size, so rounding does not add up.
        width = static_cast<int>(static_cast<long long>(wantedWidth) * roomHeight / wantedHeight);
    }
    // Division can round a thin side down to 0.
    width = std::max(1, width);
    height = std::max(1, height);
    return {usable.X + borders.Left + (roomWidth - width) / 2, usable.Y + borders.Top + (roomHeight - height) / 2,
            width, height};
}

}  // namespace Engine
