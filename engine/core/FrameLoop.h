#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"

namespace Engine {

// The phases of one frame, in the order they run. docs/architecture.md explains each.
enum class FramePhase : std::uint8_t {
    Input,    // platform events, key and pointer state for this frame
    Update,   // per-frame component updates (start runs here first)
    Tasks,    // flows waiting on next frame, delays and wait-while resume
    Tweens,   // tweens and animators advance
    Destroy,  // objects destroyed during the frame are removed
    Render,   // the frame is drawn
};
inline constexpr std::size_t FramePhaseCount = 6;

// Identifies a phase handler so it can be removed. 0 is never a valid id.
using PhaseHandlerId = std::uint64_t;

// Drives frames: either stepped by hand with a fixed frame time (tests, headless runs) or
// from real time by the host. Time is in seconds; the scaled frame time is the real one
// times TimeScale (0 pauses game time, frames still run).
class FrameLoop {
public:
    using Handler = std::function<void()>;

    // Handlers of one phase run in the order they were added, each phase as one raise of an
    // Engine::Event: a handler added while its phase runs first runs in the next frame, one
    // added for a later phase runs in this frame, and one removed during a frame does not run
    // again. Throws Engine::Exception for an empty handler; an unknown id is ignored.
    PhaseHandlerId AddHandler(FramePhase phase, Handler handler);
    void RemoveHandler(PhaseHandlerId id);

    // Runs one whole frame whose real duration is `unscaledDeltaSeconds` (>= 0).
    void Step(float unscaledDeltaSeconds);

    // Scaled seconds of the current frame.
    float DeltaTime() const { return _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float TimeScale() const { return _timeScale; }
    // Throws Engine::Exception for a negative or non-finite scale.
    void SetTimeScale(float scale);
    // Scaled seconds since the loop was made, up to and including the current frame.
    double Time() const { return _time; }
    // Frames begun so far; the first frame is 1 while it runs.
    std::uint64_t FrameCount() const { return _frameCount; }
    // The phase running now, if a frame is in progress.
    bool InFrame() const { return _inFrame; }
    FramePhase CurrentPhase() const { return _phase; }

private:
    void RunPhase(FramePhase phase);

    std::array<Event<>, FramePhaseCount> _handlers;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _timeScale = 1.0f;
    double _time = 0.0;
    std::uint64_t _frameCount = 0;
    bool _inFrame = false;
    FramePhase _phase = FramePhase::Input;
};

}  // namespace Engine
