#pragma once

#include <coroutine>
#include <type_traits>
#include <utility>

#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"

namespace Engine {

// The awaiter of CheckedAwait(). It holds the task and the task's own awaiter, so awaiting it
// allocates nothing beyond what awaiting the task does. Neither copyable nor movable: it lives
// in the awaiting flow's frame for one co_await.
template <class T>
class [[nodiscard]] CheckedTaskAwaiter {
public:
    CheckedTaskAwaiter(Task<T> task, CancellationToken token) noexcept
        : _task(std::move(task)), _inner(std::move(_task).operator co_await()), _token(std::move(token)) {}

    bool await_ready() const { return _inner.await_ready(); }

    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> awaiting) noexcept {
        _inner.await_suspend(awaiting);
    }

    T await_resume() {
        if constexpr (std::is_void_v<T>) {
            _inner.await_resume();
            _token.ThrowIfCancellationRequested();
        } else {
            T result = _inner.await_resume();
            _token.ThrowIfCancellationRequested();
            return result;
        }
    }

private:
    // Declared before the awaiter that refers to its frame, so it is destroyed after it.
    Task<T> _task;
    detail::TaskAwaiter<T, true> _inner;
    CancellationToken _token;
};

// `co_await CheckedAwait(task, token)` awaits `task` and then, once it has completed, fails with
// Engine::OperationCanceledException when `token` is cancelled by then; otherwise it gives the
// task's result (moved out). A failure of the task itself is rethrown as it is, cancelled or
// not. For a flow whose owner may be gone by the time the awaited work ends: nothing after the
// wait runs once the owner has cancelled.
template <class T>
CheckedTaskAwaiter<T> CheckedAwait(Task<T> task, CancellationToken token) {
    return CheckedTaskAwaiter<T>(std::move(task), std::move(token));
}

}  // namespace Engine
