#include "engine/core/Runtime.h"

namespace Engine {

namespace {
Runtime* currentRuntime = nullptr;
}

Runtime::Runtime() : _previous(currentRuntime) { currentRuntime = this; }

Runtime::~Runtime() {
    // Services may still reach Runtime::Current() while they shut down.
    while (!_order.empty()) _order.pop_back();
    _services.clear();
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
