#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Exception.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/detail/IntrusiveList.h"

namespace Engine {

namespace detail {

template <class T>
struct SourceValue {
    std::optional<T> Value;
};
template <>
struct SourceValue<void> {};

template <class T>
struct SourceState : SourceValue<T> {
    TaskResultKind Kind = TaskResultKind::Empty;
    std::exception_ptr Error;
    HookList Waiters;  // flows waiting on this source, in the order they began to wait
};

// A flow waiting on a source. Lives in the waiting frame and unlinks itself if it dies first.
template <class T>
class SourceAwaiter : private ListHook {
public:
    explicit SourceAwaiter(std::shared_ptr<SourceState<T>> state) noexcept : _state(std::move(state)) {}
    SourceAwaiter(const SourceAwaiter&) = delete;
    SourceAwaiter& operator=(const SourceAwaiter&) = delete;
    ~SourceAwaiter() { Unlink(); }

    bool await_ready() const noexcept { return _state->Kind != TaskResultKind::Empty; }
    void await_suspend(std::coroutine_handle<> handle) noexcept {
        _handle = handle;
        _state->Waiters.PushBack(*this);
    }
    T await_resume() const {
        if (_state->Kind == TaskResultKind::Exception) std::rethrow_exception(_state->Error);
        if constexpr (!std::is_void_v<T>) return *_state->Value;
    }

    // Resumes every waiter, oldest first. A resumed flow may add or drop waiters.
    static void ResumeAll(SourceState<T>& state) {
        while (!state.Waiters.Empty()) {
            auto* waiter = static_cast<SourceAwaiter*>(state.Waiters.Front());
            waiter->Unlink();
            waiter->_handle.resume();
        }
    }

private:
    std::shared_ptr<SourceState<T>> _state;
    std::coroutine_handle<> _handle;
};

template <class T>
Task<T> AwaitSource(std::shared_ptr<SourceState<T>> state) {
    if constexpr (std::is_void_v<T>) {
        co_await SourceAwaiter<T>(std::move(state));
    } else {
        co_return co_await SourceAwaiter<T>(std::move(state));
    }
}

}  // namespace detail

// A task completed by hand: SetResult or SetException finish every task taken from Task(),
// resuming the flows that wait on them inside that call, oldest first. Move-only.
// Destroying a source that has not completed fails its pending tasks with Engine::Exception
// ("The completion source was destroyed before it completed."), so no flow hangs on it.
template <class T = void>
class CompletionSource {
public:
    CompletionSource() : _state(std::make_shared<detail::SourceState<T>>()) {}
    CompletionSource(CompletionSource&&) noexcept = default;
    CompletionSource& operator=(CompletionSource&& other) noexcept {
        if (this != &other) {
            Break();
            _state = std::move(other._state);
        }
        return *this;
    }
    CompletionSource(const CompletionSource&) = delete;
    CompletionSource& operator=(const CompletionSource&) = delete;
    ~CompletionSource() { Break(); }

    // A new task that completes as this source does (at once when it already has). Each call
    // gives its own task and costs one coroutine frame; T must be copyable to be shared.
    Engine::Task<T> Task() const {
        if (!_state) throw Exception("Took a task from a moved-from completion source.");
        return detail::AwaitSource<T>(_state);
    }

    bool IsCompleted() const noexcept { return _state && _state->Kind != detail::TaskResultKind::Empty; }

    // Completes the source; throws Engine::Exception when it has already completed.
    template <class U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U value) {
        if (!TrySetResult(std::move(value))) ThrowCompleted();
    }
    void SetResult()
        requires std::is_void_v<T>
    {
        if (!TrySetResult()) ThrowCompleted();
    }
    void SetException(std::exception_ptr error) {
        if (!TrySetException(std::move(error))) ThrowCompleted();
    }

    // Completes the source unless it already has; false when it had.
    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        if (!CanComplete()) return false;
        _state->Value.emplace(std::move(value));
        Finish(detail::TaskResultKind::Value);
        return true;
    }
    bool TrySetResult()
        requires std::is_void_v<T>
    {
        if (!CanComplete()) return false;
        Finish(detail::TaskResultKind::Value);
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (!CanComplete()) return false;
        if (!error) error = std::make_exception_ptr(Exception("A completion source failed without a failure."));
        _state->Error = std::move(error);
        Finish(detail::TaskResultKind::Exception);
        return true;
    }

private:
    bool CanComplete() const {
        if (!_state) throw Exception("Completed a moved-from completion source.");
        return _state->Kind == detail::TaskResultKind::Empty;
    }

    [[noreturn]] static void ThrowCompleted() { throw Exception("The completion source has already completed."); }

    void Finish(detail::TaskResultKind kind) {
        // A resumed flow may destroy this source: hold the state, not `this`.
        std::shared_ptr<detail::SourceState<T>> state = _state;
        state->Kind = kind;
        detail::SourceAwaiter<T>::ResumeAll(*state);
    }

    void Break() noexcept {
        if (!_state || _state->Kind != detail::TaskResultKind::Empty) return;
        std::shared_ptr<detail::SourceState<T>> state = std::move(_state);
        if (state->Waiters.Empty()) return;
        try {
            state->Error =
                std::make_exception_ptr(Exception("The completion source was destroyed before it completed."));
        } catch (...) {
            state->Error = std::current_exception();
        }
        state->Kind = detail::TaskResultKind::Exception;
        detail::SourceAwaiter<T>::ResumeAll(*state);
    }

    std::shared_ptr<detail::SourceState<T>> _state;
};

}  // namespace Engine
