#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/LocalShared.h"
#include "engine/core/RecyclingAllocator.h"

namespace Engine {

// Identifies one handler added to a handler list. 0 is never a valid id.
using EventHandlerId = std::uint64_t;

template <class Signature>
class HandlerList;

// The handlers of one event, as its listeners see it: they add and remove handlers, and only
// the owner runs them, through a type built on this one (Event, the subscribers of a reactive
// value, the frame's phases, the game's own events). Handlers are removed by the id Add
// returned, or by the target object and member function they were added with.
//
// One rule for changes during a raise: the raise runs over the list as it was when it began,
// so a handler added meanwhile is not called in that raise, and a handler removed meanwhile is
// not called after its removal. A removed handler's callable (with its captures) lives until
// the raises holding it end, so a handler may remove itself or destroy the list's owner. An
// exception from a handler leaves the raise at once. The list is copied only when it changes
// while a raise reads it, so raising allocates nothing; the list and its entries live in
// recycled memory, so adding handlers where others were removed allocates nothing either.
// A list and its raises belong to one thread at a time; nothing in it is guarded.
template <class R, class... Args>
class HandlerList<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    // Adds `handler` after the others. Throws Engine::Exception for an empty handler.
    EventHandlerId Add(Handler handler) {
        if (!handler) throw Exception("Can't add an empty event handler.");
        if (!_state) _state = MakeRecycled<State>();
        const EventHandlerId id = _nextId++;
        _state->Writable().push_back(MakeRecycled<Entry>(Entry{id, std::move(handler), false}));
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
    bool Remove(EventHandlerId id) { return _state && _state->Remove(id); }

    // Removes one handler added with this target and method: the last added one, when the
    // same pair was added more than once. False when there is none.
    template <class T, class C, class M>
        requires std::is_base_of_v<C, T> && std::is_function_v<M>
    bool Remove(T* target, M C::*method) {
        if (!_state || target == nullptr) return false;
        C* const key = static_cast<C*>(target);
        const List& entries = *_state->Entries;
        for (std::size_t i = entries.size(); i-- > 0;) {
            const auto* member = entries[i]->Callback.template target<MemberHandler<C, M>>();
            if (member != nullptr && member->Target == key && member->Method == method) {
                _state->EraseAt(i);
                return true;
            }
        }
        return false;
    }

    std::size_t Count() const { return _state ? _state->Entries->size() : 0; }
    bool Empty() const { return Count() == 0; }

protected:
    HandlerList() = default;
    ~HandlerList() = default;
    HandlerList(HandlerList&&) noexcept = default;
    HandlerList& operator=(HandlerList&&) noexcept = default;

    // The raise: `call(handler)` for each handler of the snapshot not removed by now.
    template <class Call>
    void ForEach(Call&& call) const {
        if (!_state) return;
        // Our own hold on the snapshot keeps its handlers alive even if one destroys the owner.
        const LocalShared<List> snapshot = _state->Entries;
        for (const auto& entry : *snapshot) {
            if (!entry->Removed) call(entry->Callback);
        }
    }

    // `call(handler)` for the handler with this id alone; false when there is none.
    template <class Call>
    bool ForOne(EventHandlerId id, Call&& call) const {
        if (!_state) return false;
        for (const auto& entry : *_state->Entries) {
            if (entry->Id != id) continue;
            const std::shared_ptr<const Entry> held = entry;
            call(held->Callback);
            return true;
        }
        return false;
    }

    // Removes every handler (a raise under way calls none of them any more).
    void Clear() {
        if (!_state) return;
        for (const auto& entry : *_state->Entries) entry->Removed = true;
        _state.reset();
    }

private:
    struct Entry {
        EventHandlerId Id;
        Handler Callback;
        // Set on removal, so a raise that already holds the entry skips it.
        bool Removed;
    };
    using List = std::vector<std::shared_ptr<Entry>, RecyclingAllocator<std::shared_ptr<Entry>>>;

    // Behind a shared_ptr so a Link can tell whether the list is still there. The list's own
    // count is not atomic: every raise takes a hold on it, and handler lists belong to the
    // frame thread.
    struct State {
        LocalShared<List> Entries = LocalShared<List>::Make();

        // The list to change: copied first when a raise is still reading the current one.
        List& Writable() {
            if (Entries.UseCount() > 1) Entries = LocalShared<List>::Make(*Entries);
            return *Entries;
        }

        void EraseAt(std::size_t index) {
            List& entries = Writable();
            entries[index]->Removed = true;
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
        }

        bool Remove(EventHandlerId id) {
            const List& entries = *Entries;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i]->Id == id) {
                    EraseAt(i);
                    return true;
                }
            }
            return false;
        }
    };

    template <class C, class M>
    struct MemberHandler {
        C* Target;
        M C::*Method;
        R operator()(Args... args) const { return (Target->*Method)(std::forward<Args>(args)...); }
    };

protected:
    // A weak link to one handler, for handles that may outlive the list (or its Clear):
    // Remove then does nothing.
    class Link {
    public:
        Link(std::weak_ptr<State> state, EventHandlerId id) : _state(std::move(state)), _id(id) {}
        // False when the handler or the list is already gone; the link is spent either way.
        bool Remove() {
            const std::shared_ptr<State> state = _state.lock();
            _state.reset();
            return state && state->Remove(_id);
        }

    private:
        std::weak_ptr<State> _state;
        EventHandlerId _id;
    };

    Link LinkTo(EventHandlerId id) const { return Link(_state, id); }

private:
    std::shared_ptr<State> _state;
    EventHandlerId _nextId = 1;
};

}  // namespace Engine
