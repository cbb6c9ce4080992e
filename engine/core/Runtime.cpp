#include "engine/core/Runtime.h"

namespace Engine {

namespace {
Runtime* currentRuntime = nullptr;
}

Runtime::Runtime() : _previous(currentRuntime) { currentRuntime = this; }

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
    currentRuntime = _previous;
}

Runtime& Runtime::Current() {
    if (currentRuntime == nullptr) throw Exception("No engine runtime is running.");
    return *currentRuntime;
}

bool Runtime::HasCurrent() { return currentRuntime != nullptr; }

void Runtime::StepFrames(int frames, float unscaledDeltaSeconds) {
    for (int i = 0; i < frames; ++i) _loop.Step(unscaledDeltaSeconds);
}

}  // namespace Engine
