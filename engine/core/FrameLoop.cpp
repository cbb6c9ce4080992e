/*
 * Runs frames by raising one Event per phase, in enum order. Step validates its input and updates
 * the clock before the first phase, so handlers already see the current frame's values.
 */
#include "engine/core/FrameLoop.h"

#include <cmath>

#include "engine/core/Exception.h"

namespace Engine {

// A phase handler's id carries its phase, so removal looks in that phase's list alone and ids
// stay unique across the lists.
PhaseHandlerId FrameLoop::AddHandler(FramePhase phase, Handler handler) {
    const auto index = static_cast<std::size_t>(phase);
    // The first handler of Update (index 1) gets 1 * 6 + 1 = 7, and removal recovers phase 7 % 6 =
    // 1 and list id 7 / 6 = 1. List ids start at 1, so 0 is never issued.
    return _handlers[index].Add(std::move(handler)) * FramePhaseCount + index;
}

void FrameLoop::RemoveHandler(PhaseHandlerId id) { _handlers[id % FramePhaseCount].Remove(id / FramePhaseCount); }

void FrameLoop::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) throw Exception("Time scale must be a finite value of 0 or more.");
    _timeScale = scale;
}

void FrameLoop::Step(float unscaledDeltaSeconds) {
    // Checked before any state changes, so a refused call leaves the running frame's times and
    // count intact.
    if (_inFrame) throw Exception("FrameLoop::Step called from inside a frame.");
    if (!std::isfinite(unscaledDeltaSeconds) || unscaledDeltaSeconds < 0.0f) {
        throw Exception("Frame time must be a finite value of 0 or more.");
    }
    _unscaledDeltaTime = unscaledDeltaSeconds;
    _deltaTime = unscaledDeltaSeconds * _timeScale;
    _time += _deltaTime;
    ++_frameCount;
    _inFrame = true;
    // Clears the flag even when a handler throws; otherwise every later Step would be refused.
    struct FrameEnd {
        bool& InFrame;
        ~FrameEnd() { InFrame = false; }
    } frameEnd{_inFrame};
    for (std::size_t phase = 0; phase < FramePhaseCount; ++phase) RunPhase(static_cast<FramePhase>(phase));
}

void FrameLoop::RunPhase(FramePhase phase) {
    _phase = phase;
    _handlers[static_cast<std::size_t>(phase)].Raise();
}

}  // namespace Engine
