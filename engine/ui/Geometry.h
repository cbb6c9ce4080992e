#pragma once

#include "engine/math/Vector2.h"

namespace Engine::UI {

// Points and extents in UI space are Engine::Vector2 in logical screen pixels, origin at the
// bottom-left corner, x to the right, y up (the space of pointer clicks and of the camera's
// screen points).

// An axis-aligned rectangle: its bottom-left (minimum) corner and its size, y up. A negative
// size can come out of a layout (offsets larger than the span) and contains nothing.
struct Rect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    Vector2 Min() const { return {X, Y}; }
    Vector2 Max() const { return {X + Width, Y + Height}; }
    Vector2 Size() const { return {Width, Height}; }
    float Top() const { return Y + Height; }
    // The point at `normalized` (0,0 = bottom-left, 1,1 = top-right).
    Vector2 PointAt(Vector2 normalized) const { return {X + Width * normalized.X, Y + Height * normalized.Y}; }
    // The minimum edges are inside and the maximum edges outside, so two rects that share an
    // edge never both contain a point of it.
    bool Contains(Vector2 p) const { return p.X >= X && p.Y >= Y && p.X < X + Width && p.Y < Y + Height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine::UI
