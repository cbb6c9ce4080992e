/*
 * Collects key, pointer and quit events in a queue and turns them into one frame's state when the
 * frame loop runs the Input phase. Queue calls only append, so queries keep answering from the
 * last BeginFrame until the next one runs.
 */
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
// A value of KeyCount or above falls back to slot 0, the slot of Key::Unknown, so the bitsets are
// never indexed out of range; the getters answer false for that slot.
std::size_t IndexOf(Key key) { return static_cast<std::size_t>(key) < KeyCount ? static_cast<std::size_t>(key) : 0; }
}  // namespace

Input::Input(Runtime& runtime) : _runtime(runtime) {
    _handler = runtime.Loop().AddHandler(FramePhase::Input, [this] { BeginFrame(); });
}

// The handler captures `this`, so it must be gone before the object is.
Input::~Input() { _runtime.Loop().RemoveHandler(_handler); }

void Input::QueueKeyDown(Key key) { _queue.push_back({Queued::Kind::Down, key, {}}); }
void Input::QueueKeyUp(Key key) { _queue.push_back({Queued::Kind::Up, key, {}}); }
void Input::QueuePointer(PointerEvent event) { _queue.push_back({Queued::Kind::Pointer, Key::Unknown, event}); }
void Input::QueueTap(float x, float y, int button) {
    QueuePointer({PointerPhase::Press, MousePointer, x, y, button});
    QueuePointer({PointerPhase::Release, MousePointer, x, y, button});
}
void Input::QueueQuit() { _quitQueued = true; }

bool Input::GetKeyUp(Key key) const { return IndexOf(key) != 0 && _up.test(IndexOf(key)); }
bool Input::GetKeyDown(Key key) const { return IndexOf(key) != 0 && _down.test(IndexOf(key)); }
bool Input::GetKey(Key key) const { return IndexOf(key) != 0 && _held.test(IndexOf(key)); }

void Input::BeginFrame() {
    _down.reset();
    _up.reset();
    _pointerEvents.clear();
    // A press and release within one frame still count as both, so a quick tap is not lost.
    for (const Queued& event : _queue) {
        const std::size_t index = IndexOf(event.KeyValue);
        switch (event.Type) {
            case Queued::Kind::Down:
                // A repeated Down for a key already held sets no new press, while Up then Down of
                // a held key in one frame reports both and leaves it held.
                if (!_held.test(index)) _down.set(index);
                _held.set(index);
                break;
            case Queued::Kind::Up:
                _up.set(index);
                _held.reset(index);
                break;
            case Queued::Kind::Pointer: _pointerEvents.push_back(event.Pointer); break;
        }
    }
    _queue.clear();
    if (_quitQueued) _quitRequested = true;
}

}  // namespace Engine
