#pragma once

#include <cstdint>

namespace Engine {

// Easing curves: each maps progress t in [0, 1] to eased progress, 0 at 0 and 1 at 1.
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

// Eased progress for `t`, which is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

}  // namespace Engine
