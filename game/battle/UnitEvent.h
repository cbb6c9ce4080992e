#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace Pellmar::GamePlay {

template <class Signature>
class UnitEvent;

// One event of a unit's combat model: handlers are added and removed like Engine::Event (by the
// id Add returned, or by target and member function) and run in the order they were added, over
// a snapshot taken when the raise starts; a handler removed meanwhile is skipped.
//
// Two ways to raise it. Notify is for notices to the unit's pictures: every handler runs, and one
// that throws is written to the log without stopping the others or the model. Request is for
// questions the model asks its view: every handler runs, the last one's answer is returned (none
// when there is no handler) and a failure propagates to the caller.
template <class R, class... Args>
class UnitEvent<R(Args...)> {
public:
    using Handler = std::function<R(Args...)>;

    UnitEvent() = default;
    UnitEvent(const UnitEvent&) = delete;
    UnitEvent& operator=(const UnitEvent&) = delete;

    // Throws Engine::Exception for an empty handler.
    Engine::EventHandlerId Add(Handler handler) {
        if (!handler) throw Engine::Exception("Can't add an empty event handler.");
        const Engine::EventHandlerId id = _nextId++;
        Writable().push_back(std::make_shared<Entry>(Entry{id, std::move(handler), false}));
        return id;
    }

    // Adds `(target->*method)(args...)`; `target` is not owned. Throws Engine::Exception for a
    // null target or method.
    template <class T, class C, class M>
        requires std::is_base_of_v<C, T> && std::is_function_v<M>
    Engine::EventHandlerId Add(T* target, M C::*method) {
        if (target == nullptr) throw Engine::Exception("Can't add an event handler with a null target.");
        if (method == nullptr) throw Engine::Exception("Can't add an event handler with a null method.");
        return Add(Handler(MemberHandler<C, M>{static_cast<C*>(target), method}));
    }

    // False when no handler has this id.
    bool Remove(Engine::EventHandlerId id) {
        if (!_entries) return false;
        for (std::size_t i = 0; i < _entries->size(); ++i) {
            if ((*_entries)[i]->Id == id) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }

    // Removes the last handler added with this target and method; false when there is none.
    template <class T, class C, class M>
        requires std::is_base_of_v<C, T> && std::is_function_v<M>
    bool Remove(T* target, M C::*method) {
        if (!_entries || target == nullptr) return false;
        C* const key = static_cast<C*>(target);
        for (std::size_t i = _entries->size(); i-- > 0;) {
            const auto* member = (*_entries)[i]->Callback.template target<MemberHandler<C, M>>();
            if (member != nullptr && member->Target == key && member->Method == method) {
                EraseAt(i);
                return true;
            }
        }
        return false;
    }

    std::size_t Count() const { return _entries ? _entries->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        if (_entries) {
            for (const auto& entry : *_entries) entry->Removed = true;
        }
        _entries.reset();
    }

    // Runs every handler; a failing one is logged as "<name> handler failed: <what>".
    void Notify(std::string_view name, Args... args) const
        requires std::is_void_v<R>
    {
        if (!_entries) return;
        const std::shared_ptr<const List> snapshot = _entries;
        for (const auto& entry : *snapshot) {
            if (entry->Removed) continue;
            try {
                entry->Callback(args...);
            } catch (...) {
                Engine::Log::Error(std::string(name) + " handler failed: " + Engine::DescribeException(std::current_exception()));
            }
        }
    }

    // Runs every handler and gives the last one's answer; failures propagate.
    std::optional<R> Request(Args... args) const
        requires(!std::is_void_v<R>)
    {
        if (!_entries) return std::nullopt;
        const std::shared_ptr<const List> snapshot = _entries;
        std::optional<R> answer;
        for (const auto& entry : *snapshot) {
            if (entry->Removed) continue;
            answer.reset();
            answer.emplace(entry->Callback(args...));
        }
        return answer;
    }

private:
    struct Entry {
        Engine::EventHandlerId Id;
        Handler Callback;
        // Set on removal, so a raise that already holds the entry skips it.
        bool Removed;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    template <class C, class M>
    struct MemberHandler {
        C* Target;
        M C::*Method;
        R operator()(Args... args) const { return (Target->*Method)(std::forward<Args>(args)...); }
    };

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
    Engine::EventHandlerId _nextId = 1;
};

}  // namespace Pellmar::GamePlay
