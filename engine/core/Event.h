#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"

namespace Engine {

// Identifies one handler added to an event. 0 is never a valid id.
using EventHandlerId = std::uint64_t;

// A multicast callback. Handlers run in the order they were added and are removed by the id
// that Add returned, or by the same target object and member function they were added with.
//
// Raise runs over a snapshot of the handlers taken when it starts: a handler added during a
// raise first runs in the next raise, and a handler removed during a raise is not called once
// removed (its callable stays alive until the raise ends, so a handler may remove itself).
// An exception from a handler leaves Raise at once; the later handlers do not run.
//
// The handler list is copied only when it is changed while a raise is running, so a raise
// allocates nothing.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Adds `handler` after the others. Throws Engine::Exception for an empty handler.
    EventHandlerId Add(Handler handler) {
        if (!handler) throw Exception("Can't add an empty event handler.");
        const EventHandlerId id = _nextId++;
        Writable().push_back(std::make_shared<Entry>(Entry{id, std::move(handler), false}));
        return id;
    }

    // Adds `(target->*method)(args...)`. `target` is not owned: remove the handler before the
    // target goes. Throws Engine::Exception for a null target or method.
    template <class T, class C, class M>
        requires std::is_base_of_v<C, T> && std::is_function_v<M>
    EventHandlerId Add(T* target, M C::*method) {
        if (target == nullptr) throw Exception("Can't add an event handler with a null target.");
        if (method == nullptr) throw Exception("Can't add an event handler with a null method.");
        return Add(Handler(MemberHandler<C, M>{static_cast<C*>(target), method}));
    }

    // Removes the handler with this id. False when there is none (already removed, or 0).
    bool Remove(EventHandlerId id) {
        if (!_entries) return false;
        const auto& entries = *_entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->Id == id) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }

    // Removes one handler added with this target and method: the last added one, when the
    // same pair was added more than once. False when there is none.
    template <class T, class C, class M>
        requires std::is_base_of_v<C, T> && std::is_function_v<M>
    bool Remove(T* target, M C::*method) {
        if (!_entries || target == nullptr) return false;
        C* const key = static_cast<C*>(target);
        const auto& entries = *_entries;
        for (std::size_t i = entries.size(); i-- > 0;) {
            const auto* member = entries[i]->Callback.template target<MemberHandler<C, M>>();
            if (member != nullptr && member->Target == key && member->Method == method) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }

    // Calls every handler of the snapshot, in order, with `args`.
    void Raise(Args... args) const {
        if (!_entries) return;
        // Holding the snapshot keeps removed handlers, and the list itself, alive even if a
        // handler destroys this event.
        const std::shared_ptr<const List> snapshot = _entries;
        for (const auto& entry : *snapshot) {
            if (!entry->Removed) entry->Callback(args...);
        }
    }

    std::size_t Count() const { return _entries ? _entries->size() : 0; }
    bool Empty() const { return Count() == 0; }
    // Removes every handler (a raise under way calls none of them any more).
    void Clear() {
        if (_entries) {
            for (const auto& entry : *_entries) entry->Removed = true;
        }
        _entries.reset();
    }

private:
    struct Entry {
        EventHandlerId Id;
        Handler Callback;
        // Set on removal, so a raise that already holds the entry skips it.
        bool Removed;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    template <class C, class M>
    struct MemberHandler {
        C* Target;
        M C::*Method;
        void operator()(Args... args) const { (Target->*Method)(std::forward<Args>(args)...); }
    };

    // The list to change: copied first when a raise is still reading the current one.
    List& Writable() {
        if (!_entries) {
            _entries = std::make_shared<List>();
        } else if (_entries.use_count() > 1) {
            _entries = std::make_shared<List>(*_entries);
        }
        return *_entries;
    }

    void EraseAt(std::size_t index) {
        auto& entries = Writable();
        entries[index]->Removed = true;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    }

    std::shared_ptr<List> _entries;
    EventHandlerId _nextId = 1;
};

}  // namespace Engine
