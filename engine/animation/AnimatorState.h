#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/InternedString.h"
#include "engine/scene/FieldTable.h"

namespace Engine {

// What a state does when its clip reaches the end.
enum class ClipMode : std::uint8_t {
    Loop,  // starts over
    Once,  // shows nothing afterwards (a muzzle flash)
    Hold,  // keeps its last frame (a death)
};

// One state of a sprite animator: a clip of sprite frames played at a frame rate. When a Once
// or Hold clip ends and Next names a state, that state plays instead.
struct AnimatorState {
    std::string Name;
    // Sprite paths under the resources folder, in playing order.
    std::vector<InternedString> Frames;
    float FrameRate = 12.0f;
    ClipMode Mode = ClipMode::Loop;
    std::string Next;

    static void DescribeFields(FieldTable<AnimatorState> fields);
    bool operator==(const AnimatorState&) const = default;
};

}  // namespace Engine
