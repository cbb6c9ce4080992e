#pragma once

#include <cstdint>

namespace Engine::detail {

class WaitNode;

// A waiting flow as the scheduler's pass sees it. The slots lie side by side, so the pass walks
// memory in order and reads a node (in its flow's frame, anywhere on the heap) only to poll or
// resume it.
struct WaitSlot {
    WaitNode* Node;  // null once the flow's frame was destroyed
    // The frame the wait began in, times 2, plus 1 for a wait that needs no poll: then
    // `Stamp < 2 * frame` says "began in an earlier frame" for both kinds.
    std::uint64_t Stamp;
};

}  // namespace Engine::detail
