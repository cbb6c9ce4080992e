#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Exception.h"
#include "engine/core/RecyclingAllocator.h"

namespace Engine {

template <class T = void>
class Task;

namespace detail {

enum class TaskResultKind { Empty, Value, Exception };

// Writes a failure nobody observed to the log and to the current scheduler's report.
void ReportUnobservedFailure(const std::exception_ptr& error) noexcept;

// What every task frame knows about itself, independent of its result type.
struct PromiseBase {
    // Every task frame comes from recycled memory, so starting a flow on a warm thread calls no
    // allocator.
    static void* operator new(std::size_t size) { return BlockRecycler::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { BlockRecycler::Deallocate(frame, size); }

    std::coroutine_handle<> Self;
    // The flow waiting for this one, resumed (symmetric transfer) when this one finishes.
    std::coroutine_handle<> Continuation;
    // That flow's promise when it is a task too; lets the scheduler find the root of a chain.
    PromiseBase* Parent = nullptr;
    // The Task handle was dropped while the flow ran: the frame frees itself when it finishes.
    bool Detached = false;
    // The scheduler the flow waits on is gone: it can never finish and may be destroyed.
    bool Abandoned = false;
    // The failure was read (co_await, Result, Exception) so it is not reported.
    bool Observed = false;
    TaskResultKind Kind = TaskResultKind::Empty;
    std::exception_ptr Error;

    bool HasUnobservedFailure() const noexcept { return Kind == TaskResultKind::Exception && !Observed; }

    void RethrowIfFaulted() const {
        if (Kind == TaskResultKind::Exception) std::rethrow_exception(Error);
    }
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }

    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
        PromiseBase& promise = handle.promise();
        // A dropped flow that somebody still awaits hands its frame to that awaiter.
        if (promise.Continuation) return promise.Continuation;
        if (promise.Detached) {
            if (promise.HasUnobservedFailure()) ReportUnobservedFailure(promise.Error);
            handle.destroy();
        }
        return std::noop_coroutine();
    }

    void await_resume() const noexcept {}
};

template <class T>
class TaskPromise : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;
    // Eager: the body runs inside the call up to its first real suspension.
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() noexcept {
        Error = std::current_exception();
        Kind = TaskResultKind::Exception;
    }

    // By value, so `co_return {a, b};` and conversions work as in a plain function.
    void return_value(T value) {
        _value.emplace(std::move(value));
        Kind = TaskResultKind::Value;
    }

    T& ValueRef() {
        RethrowIfFaulted();
        return *_value;
    }
    T TakeValue() {
        RethrowIfFaulted();
        return std::move(*_value);
    }

private:
    std::optional<T> _value;
};

template <>
class TaskPromise<void> : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() noexcept {
        Error = std::current_exception();
        Kind = TaskResultKind::Exception;
    }

    void return_void() noexcept { Kind = TaskResultKind::Value; }

    void ValueRef() { RethrowIfFaulted(); }
    void TakeValue() { RethrowIfFaulted(); }
};

template <class P>
PromiseBase* AsTaskPromise(std::coroutine_handle<P> handle) noexcept {
    if constexpr (std::is_base_of_v<PromiseBase, P>) {
        return &handle.promise();
    } else {
        return nullptr;
    }
}

// The awaiter of `co_await task`. Lives in the awaiting flow's frame while it waits.
template <class T, bool MoveResult>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::coroutine_handle<TaskPromise<T>> child) noexcept : _child(child) {}
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;

    ~TaskAwaiter() {
        if (!_child) return;
        auto& promise = _child.promise();
        if (_waiting) {
            // Our flow is destroyed while it waits: the child must not resume a dead frame.
            promise.Continuation = {};
            promise.Parent = nullptr;
            if (promise.Detached && promise.Abandoned) _child.destroy();
        } else if (promise.Detached && _child.done()) {
            // The child's owner let go while we waited, so we hold its frame last.
            _child.destroy();
        }
    }

    bool await_ready() const {
        if (!_child) throw Exception("Awaited an empty task.");
        auto& promise = _child.promise();
        if (_child.done()) return true;
        if (promise.Abandoned) throw Exception("Awaited a task that can never complete: its scheduler was destroyed.");
        if (promise.Continuation) throw Exception("A task can be awaited by only one flow at a time.");
        return false;
    }

    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> awaiting) noexcept {
        auto& promise = _child.promise();
        promise.Continuation = awaiting;
        promise.Parent = AsTaskPromise(awaiting);
        _waiting = true;
    }

    decltype(auto) await_resume() {
        _waiting = false;
        auto& promise = _child.promise();
        promise.Continuation = {};
        promise.Parent = nullptr;
        promise.Observed = true;
        if constexpr (MoveResult) {
            return promise.TakeValue();
        } else {
            return promise.ValueRef();
        }
    }

private:
    std::coroutine_handle<TaskPromise<T>> _child;
    bool _waiting = false;
};

}  // namespace detail

// A flow of work that may finish later, with a result of type T (or none for Task<>).
// The coroutine starts eagerly: its body runs inside the call up to its first wait.
// `co_await task` gives the result or rethrows the failure. Move-only.
// Dropping a Task whose flow still runs detaches it: the flow goes on and frees its frame when
// it finishes; a failure nobody observed is then reported (Scheduler::UnobservedFailures).
template <class T>
class [[nodiscard]] Task {
public:
    static_assert(!std::is_reference_v<T>, "Task<T&> is not supported: return a pointer or a handle instead.");
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    // An empty task: awaiting it throws Engine::Exception.
    Task() noexcept = default;
    explicit Task(Handle handle) noexcept : _handle(handle) {}
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    // False for a default-made or moved-from task.
    bool IsValid() const noexcept { return static_cast<bool>(_handle); }
    // The flow has finished, with a result or a failure.
    bool IsCompleted() const noexcept { return _handle && _handle.done(); }
    bool IsFaulted() const noexcept {
        return IsCompleted() && _handle.promise().Kind == detail::TaskResultKind::Exception;
    }
    bool IsCompletedSuccessfully() const noexcept {
        return IsCompleted() && _handle.promise().Kind == detail::TaskResultKind::Value;
    }

    // The result of a finished task; rethrows its failure. Throws Engine::Exception when the
    // task is empty or has not finished.
    decltype(auto) Result() & {
        CheckFinished();
        _handle.promise().Observed = true;
        return _handle.promise().ValueRef();
    }
    decltype(auto) Result() && {
        CheckFinished();
        _handle.promise().Observed = true;
        return _handle.promise().TakeValue();
    }

    // The failure of a faulted task, null otherwise. Reading it marks the failure observed.
    std::exception_ptr Exception() const noexcept {
        if (!IsFaulted()) return nullptr;
        _handle.promise().Observed = true;
        return _handle.promise().Error;
    }

    // `co_await task` leaves the result in the task (T&); `co_await std::move(task)` and
    // awaiting a temporary move it out (T).
    auto operator co_await() & noexcept { return detail::TaskAwaiter<T, false>(_handle); }
    auto operator co_await() && noexcept { return detail::TaskAwaiter<T, true>(_handle); }

private:
    void CheckFinished() const {
        if (!_handle) throw Engine::Exception("Read the result of an empty task.");
        if (!_handle.done()) throw Engine::Exception("Read the result of a task that has not completed.");
    }

    void Release() noexcept {
        if (!_handle) return;
        Handle handle = std::exchange(_handle, {});
        auto& promise = handle.promise();
        if (handle.done()) {
            if (promise.HasUnobservedFailure()) detail::ReportUnobservedFailure(promise.Error);
            handle.destroy();
        } else if (promise.Abandoned && !promise.Continuation) {
            handle.destroy();
        } else {
            promise.Detached = true;
        }
    }

    Handle _handle;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    auto handle = std::coroutine_handle<TaskPromise<T>>::from_promise(*this);
    Self = handle;
    return Task<T>(handle);
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    auto handle = std::coroutine_handle<TaskPromise<void>>::from_promise(*this);
    Self = handle;
    return Task<void>(handle);
}

}  // namespace detail

// A task that has already completed.
inline Task<> CompletedTask() { co_return; }

// A task that has already completed with `value`.
template <class T>
Task<T> FromResult(T value) {
    co_return std::move(value);
}

// A task that has already failed with `error`.
template <class T = void>
Task<T> FromException(std::exception_ptr error) {
    co_await std::suspend_never{};
    std::rethrow_exception(std::move(error));
}

}  // namespace Engine
