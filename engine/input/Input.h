#pragma once

#include <bitset>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/input/Key.h"

namespace Engine {

class Runtime;

// Which pointer an event comes from: the mouse (MousePointer) or one finger on a touch screen
// (its id, which stays the same from the finger's press to its release).
using PointerId = std::int64_t;
inline constexpr PointerId MousePointer = std::numeric_limits<PointerId>::min();

enum class PointerPhase { Press, Move, Release };

// A pointer pressed, moved (while held) or released, in screen space: logical pixels, origin at
// the bottom-left corner, y up (the camera's screen space). Whether a press and a release make
// a click is the UI's to decide (by what each hit).
struct PointerEvent {
    PointerPhase Phase = PointerPhase::Press;
    PointerId Pointer = MousePointer;
    float X = 0.0f;
    float Y = 0.0f;
    int Button = 0;  // 0 primary (every finger), 1 middle, 2 secondary; a move carries 0
};

// Keyboard and pointer state of the current frame (Runtime service). Platform code and tests
// queue events at any time; the Input phase of the next frame makes them that frame's state,
// which holds until the next Input phase.
class Input {
public:
    explicit Input(Runtime& runtime);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void QueueKeyDown(Key key);
    void QueueKeyUp(Key key);
    void QueuePointer(PointerEvent event);
    // A press and a release of the mouse's `button` at one point: a quick click (tools, tests).
    void QueueTap(float x, float y, int button = 0);
    void QueueQuit();

    // True during the frame in which `key` was released (pressed, for GetKeyDown).
    bool GetKeyUp(Key key) const;
    bool GetKeyDown(Key key) const;
    // True while `key` is held.
    bool GetKey(Key key) const;
    // The pointer events of this frame, in the order they happened.
    const std::vector<PointerEvent>& PointerEvents() const { return _pointerEvents; }
    // The user asked the application to close (window closed); stays set.
    bool QuitRequested() const { return _quitRequested; }

private:
    struct Queued {
        enum class Kind { Down, Up, Pointer } Type;
        Key KeyValue;
        PointerEvent Pointer;
    };

    void BeginFrame();

    Runtime& _runtime;
    PhaseHandlerId _handler = 0;
    std::vector<Queued> _queue;
    std::bitset<KeyCount> _held;
    std::bitset<KeyCount> _down;
    std::bitset<KeyCount> _up;
    std::vector<PointerEvent> _pointerEvents;
    bool _quitQueued = false;
    bool _quitRequested = false;
};

}  // namespace Engine
