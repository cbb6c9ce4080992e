#pragma once

#include <cmath>
#include <numbers>

#include "engine/math/Vector2.h"

namespace Engine {

// A 2D affine map: (x, y) -> (A x + C y + Tx, B x + D y + Ty). Rotations in degrees,
// counter-clockwise.
struct Affine2D {
    float A = 1.0f, B = 0.0f, C = 0.0f, D = 1.0f, Tx = 0.0f, Ty = 0.0f;

    static Affine2D From(float x, float y, float degrees, float scaleX, float scaleY) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        const float cos = std::cos(radians);
        const float sin = std::sin(radians);
        return {cos * scaleX, sin * scaleX, -sin * scaleY, cos * scaleY, x, y};
    }
    Affine2D operator*(const Affine2D& o) const {
        return {A * o.A + C * o.B, B * o.A + D * o.B,        A * o.C + C * o.D,
                B * o.C + D * o.D, A * o.Tx + C * o.Ty + Tx, B * o.Tx + D * o.Ty + Ty};
    }
    float Rotation() const { return std::atan2(B, A) * 180.0f / std::numbers::pi_v<float>; }
    Vector2 Scale() const {
        const float x = std::sqrt(A * A + B * B);
        return {x, x > 0.0f ? (A * D - B * C) / x : 0.0f};
    }
};

}  // namespace Engine
