#pragma once

#include <algorithm>

namespace Engine::UI {

// A point or extent in UI space: logical screen pixels, origin at the bottom-left corner,
// x to the right, y up (the space of pointer clicks and of the camera's screen points).
struct Vec2 {
    float X = 0.0f;
    float Y = 0.0f;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.X + b.X, a.Y + b.Y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.X - b.X, a.Y - b.Y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.X * s, a.Y * s}; }
    // Component-wise product (an extent scaled per axis).
    friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.X * b.X, a.Y * b.Y}; }
    friend bool operator==(Vec2, Vec2) = default;
};

// An axis-aligned rectangle: its bottom-left (minimum) corner and its size, y up. A negative
// size can come out of a layout (offsets larger than the span) and contains nothing.
struct Rect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    Vec2 Min() const { return {X, Y}; }
    Vec2 Max() const { return {X + Width, Y + Height}; }
    Vec2 Size() const { return {Width, Height}; }
    float Top() const { return Y + Height; }
    // The point at `normalized` (0,0 = bottom-left, 1,1 = top-right).
    Vec2 PointAt(Vec2 normalized) const { return {X + Width * normalized.X, Y + Height * normalized.Y}; }
    // The minimum edges are inside and the maximum edges outside, so two rects that share an
    // edge never both contain a point of it.
    bool Contains(Vec2 p) const { return p.X >= X && p.Y >= Y && p.X < X + Width && p.Y < Y + Height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine::UI
