#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exception.h"

namespace Engine {

PhaseHandlerId FrameLoop::AddHandler(FramePhase phase, Handler handler) {
    const PhaseHandlerId id = _nextId++;
    _handlers[static_cast<std::size_t>(phase)].push_back({id, std::move(handler), false});
    return id;
}

void FrameLoop::RemoveHandler(PhaseHandlerId id) {
    for (auto& list : _handlers) {
        for (auto& entry : list) {
            if (entry.Id == id) entry.Removed = true;
        }
    }
    if (!_inFrame) {
        for (auto& list : _handlers) {
            std::erase_if(list, [](const Entry& entry) { return entry.Removed; });
        }
    }
}

void FrameLoop::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) throw Exception("Time scale must be a finite value of 0 or more.");
    _timeScale = scale;
}

void FrameLoop::Step(float unscaledDeltaSeconds) {
    if (_inFrame) throw Exception("FrameLoop::Step called from inside a frame.");
    if (!std::isfinite(unscaledDeltaSeconds) || unscaledDeltaSeconds < 0.0f) {
        throw Exception("Frame time must be a finite value of 0 or more.");
    }
    _unscaledDeltaTime = unscaledDeltaSeconds;
    _deltaTime = unscaledDeltaSeconds * _timeScale;
    _time += _deltaTime;
    ++_frameCount;
    _inFrame = true;
    struct FrameEnd {
        FrameLoop& Loop;
        ~FrameEnd() {
            Loop._inFrame = false;
            for (auto& list : Loop._handlers) {
                std::erase_if(list, [](const Entry& entry) { return entry.Removed; });
            }
        }
    } frameEnd{*this};
    for (std::size_t phase = 0; phase < FramePhaseCount; ++phase) RunPhase(static_cast<FramePhase>(phase));
}

void FrameLoop::RunPhase(FramePhase phase) {
    _phase = phase;
    auto& list = _handlers[static_cast<std::size_t>(phase)];
    // Index loop with a fixed count: handlers added mid-frame wait for the next frame and a
    // push_back may move the vector under us.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (list[i].Removed) continue;
        Handler callback = list[i].Callback;
        callback();
    }
}

}  // namespace Engine
