#pragma once

#include "engine/core/HandlerList.h"

namespace Engine {

// A multicast callback for one-shot notices, on the rule of HandlerList (engine/core/
// HandlerList.h): a handler added during a raise first runs in the next raise, one removed
// during a raise is not called once removed, and an exception from a handler leaves Raise at
// once (the later handlers do not run). Only the owner raises: it keeps the Event private and
// gives listeners its EventView.
template <class... Args>
class Event : public HandlerList<void(Args...)> {
public:
    Event() = default;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    // Calls every handler of the snapshot, in order, with `args`.
    void Raise(Args... args) const {
        this->ForEach([&](const auto& handler) { handler(args...); });
    }

    using HandlerList<void(Args...)>::Clear;
};

// What listeners of an Event<Args...> get: add and remove, no raise.
template <class... Args>
using EventView = HandlerList<void(Args...)>;

}  // namespace Engine
