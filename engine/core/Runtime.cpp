#include "engine/core/Runtime.h"

#include <atomic>

namespace Engine {

std::size_t detail::NextServiceSlot() noexcept {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Runtime::Runtime() : _previous(_current) { _current = this; }

Runtime::~Runtime() {
    // Services may still reach Runtime::Current() while they shut down, so each one leaves the
    // lookup table before it is destroyed, and none may be created any more.
    _tearingDown = true;
    while (!_order.empty()) {
        std::unique_ptr<HolderBase> last = std::move(_order.back());
        _order.pop_back();
        _services[last->Slot] = nullptr;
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
