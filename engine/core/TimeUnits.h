#pragma once

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/Exception.h"

namespace Engine {

// Whole milliseconds of a duration in seconds: the single-precision product seconds * 1000,
// rounded to the nearest integer with halves going to the even neighbour (0.0025 s -> 2 ms,
// 0.0035 s -> 4 ms, 0.0185 s -> 18 ms because the float product is exactly 18.5).
// Throws Engine::Exception when the value is not finite or does not fit an int.
inline int SecondsToMilliseconds(float seconds) {
    // The product must stay single precision: widening first gives other halves (0.0185f
    // is 18.5000002 ms in double but exactly 18.5 in float).
    const float product = seconds * 1000.0f;
    if (!std::isfinite(product) || product >= 2147483648.0f || product < -2147483648.0f) {
        throw Exception("Duration of " + std::to_string(seconds) + " s does not fit in milliseconds.");
    }
    // Explicit half-to-even so the result never depends on the floating-point environment.
    const double value = product;
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    if (rounded > static_cast<double>(INT_MAX)) {
        throw Exception("Duration of " + std::to_string(seconds) + " s does not fit in milliseconds.");
    }
    return static_cast<int>(rounded);
}

}  // namespace Engine
