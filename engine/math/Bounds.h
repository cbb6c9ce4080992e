#pragma once

#include <algorithm>
#include <initializer_list>

#include "engine/math/Vector3.h"

namespace Engine {

// An axis-aligned box in world space, by centre and half sizes (extents).
struct Bounds {
    Vector3 Center;
    Vector3 Extents;

    Vector3 Min() const { return Center - Extents; }
    Vector3 Max() const { return Center + Extents; }
    Vector3 Size() const { return Extents * 2.0f; }

    // Inclusive on every face, z included.
    bool Contains(Vector3 point) const {
        const Vector3 low = Min();
        const Vector3 high = Max();
        return point.X >= low.X && point.X <= high.X && point.Y >= low.Y && point.Y <= high.Y && point.Z >= low.Z &&
               point.Z <= high.Z;
    }

    // The smallest box holding every point (a zero box at the origin for none).
    static Bounds Enclosing(std::initializer_list<Vector3> points) {
        if (points.size() == 0) return {};
        Vector3 low = *points.begin();
        Vector3 high = low;
        for (const Vector3& p : points) {
            low = {std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z)};
            high = {std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z)};
        }
        return {(low + high) * 0.5f, (high - low) * 0.5f};
    }
};

}  // namespace Engine
