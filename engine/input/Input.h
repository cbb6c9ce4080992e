#pragma once

#include <bitset>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/input/Key.h"

namespace Engine {

class Runtime;

// A pointer click (press and release) in screen space: logical pixels, origin at the
// bottom-left corner, y up (the camera's screen space).
struct PointerClick {
    float X = 0.0f;
    float Y = 0.0f;
    int Button = 0;  // 0 primary, 1 middle, 2 secondary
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
    void QueueClick(PointerClick click);
    void QueueQuit();

    // True during the frame in which `key` was released (pressed, for GetKeyDown).
    bool GetKeyUp(Key key) const;
    bool GetKeyDown(Key key) const;
    // True while `key` is held.
    bool GetKey(Key key) const;
    // The clicks of this frame, in the order they happened.
    const std::vector<PointerClick>& Clicks() const { return _clicks; }
    // The user asked the application to close (window closed); stays set.
    bool QuitRequested() const { return _quitRequested; }

private:
    struct Queued {
        enum class Kind { Down, Up, Click } Type;
        Key KeyValue;
        PointerClick Click;
    };

    void BeginFrame();

    Runtime& _runtime;
    PhaseHandlerId _handler = 0;
    std::vector<Queued> _queue;
    std::bitset<KeyCount> _held;
    std::bitset<KeyCount> _down;
    std::bitset<KeyCount> _up;
    std::vector<PointerClick> _clicks;
    bool _quitQueued = false;
    bool _quitRequested = false;
};

}  // namespace Engine
