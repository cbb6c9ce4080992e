/*
 * The 3D counterpart of Vector2, with the same component-wise arithmetic and conversions both
 * ways: the explicit constructor adds a z, and XY drops it.
 */
#pragma once

#include <cmath>

#include "engine/math/Vector2.h"

namespace Engine {

// A 3D vector of 32-bit floats. The game is 2D: z only orders things in depth.
struct Vector3 {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    constexpr Vector3() = default;
    // The default z lets {x, y} make a vector at z 0.
    constexpr Vector3(float x, float y, float z = 0.0f) : X(x), Y(y), Z(z) {}
    // Explicit, so that a Vector2 does not turn into a Vector3 unnoticed.
    constexpr explicit Vector3(Vector2 v, float z = 0.0f) : X(v.X), Y(v.Y), Z(z) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }

    constexpr Vector2 XY() const { return {X, Y}; }
    // Z counts too: (2, 3, 6) has length 7, while XY().Length() gives about 3.6 for the same
    // vector.
    float Length() const { return std::sqrt(X * X + Y * Y + Z * Z); }

    constexpr Vector3 operator+(Vector3 o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    constexpr Vector3 operator-() const { return {-X, -Y, -Z}; }
    constexpr Vector3 operator*(float s) const { return {X * s, Y * s, Z * s}; }
    constexpr Vector3 operator/(float s) const { return {X / s, Y / s, Z / s}; }
    constexpr Vector3& operator+=(Vector3 o) {
        X += o.X;
        Y += o.Y;
        Z += o.Z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        X -= o.X;
        Y -= o.Y;
        Z -= o.Z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace Engine
