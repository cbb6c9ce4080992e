#include "engine/core/Runtime.h"

namespace Engine {

Runtime::Runtime() : _previous(_current) { _current = this; }

Runtime::~Runtime() {
    // Services may still reach Runtime::Current() while they shut down, so each one leaves the
    // lookup table before it is destroyed, and none may be created any more.
    _tearingDown = true;
    while (!_order.empty()) {
        std::unique_ptr<HolderBase> last = std::move(_order.back());
        _order.pop_back();
        std::erase_if(_services, [&](const auto& entry) { return entry.second == last->Address(); });
        last.reset();
    }
    _current = _previous;
}

Runtime& Runtime::Current() {
    if (_current == nullptr) throw Exception("No engine runtime is running.");
    return *_current;
}

bool Runtime::HasCurrent() { return _current != nullptr; }

void Runtime::StepFrames(int frames, float unscaledDeltaSeconds) {
    for (int i = 0; i < frames; ++i) _loop.Step(unscaledDeltaSeconds);
}

}  // namespace Engine
