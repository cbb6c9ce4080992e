/*
 * Turns linear progress into eased progress with one formula per curve; it keeps no state, so the
 * result depends on the arguments alone.
 */
#include "engine/tweens/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        // The second half mirrors the first: t = 0.25 gives 0.125, and t = 0.75 gives 1 - 0.5 *
        // 0.5 / 2 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) / 2.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u / 2.0f;
        }
        case Ease::InSine: return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * pi / 2.0f);
        case Ease::OutSine: return t >= 1.0f ? 1.0f : std::sin(t * pi / 2.0f);
        case Ease::InOutSine: return t >= 1.0f ? 1.0f : -(std::cos(pi * t) - 1.0f) / 2.0f;
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            // Passes 1 before settling back: t = 0.5 gives about 1.088, so callers must accept
            // results above 1.
            return t >= 1.0f ? 1.0f : 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    // Reached only by a value outside the enumerators, which is then treated as linear.
    return t;
}

}  // namespace Engine
