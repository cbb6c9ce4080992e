#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"

// Waits bound to the frame loop. Each one is an awaiter that lives in the waiting coroutine's
// frame, so `co_await` allocates nothing; each also converts to a Task<> (which costs a frame)
// where a task is needed, for example in WhenAll. A wait resumes in the Tasks phase of a later
// frame than the one it began in. A wait whose token is already cancelled fails at once with
// Engine::OperationCanceledException; one cancelled while it waits fails in the next pass.

namespace Engine {

namespace detail {

// How a frame wait joins the scheduler's queue. `Wait` is the awaiter itself; its
// PollFunctionNow() says how the pass asks it (null: never).
template <class Wait>
class QueuedWait : public WaitNode {
public:
    template <class Promise>
    [[gnu::always_inline]] void await_suspend(std::coroutine_handle<Promise> handle) {
        Enqueue(handle, AsTaskPromise(handle), static_cast<Wait*>(this)->PollFunctionNow());
    }

protected:
    static bool PollWait(WaitNode& node, float deltaTime) noexcept { return static_cast<Wait&>(node).Poll(deltaTime); }
};

// What a frame wait given a token adds: the token and how a cancelled wait ends.
template <class Wait, bool Cancellable>
class FrameWait : public QueuedWait<Wait> {
public:
    explicit FrameWait(CancellationToken token) noexcept : _token(std::move(token)) {}

protected:
    bool CanBeCanceled() const noexcept { return _token.CanBeCanceled(); }
    bool CancelledNow() noexcept {
        if (_token.IsCancellationRequested()) _cancelled = true;
        return _cancelled;
    }
    void ThrowIfCancelled() const {
        if (_cancelled) throw OperationCanceledException();
    }

    CancellationToken _token;
    bool _cancelled = false;
};

// A wait without a token holds none: it is never cancelled, and starting and ending it has no
// token to move, test or destroy.
template <class Wait>
class FrameWait<Wait, false> : public QueuedWait<Wait> {
protected:
    static constexpr bool CanBeCanceled() noexcept { return false; }
    static constexpr bool CancelledNow() noexcept { return false; }
    static constexpr void ThrowIfCancelled() noexcept {}
};

Task<> NextFrameTask(CancellationToken token);
Task<> DelayTask(int milliseconds, CancellationToken token);
[[noreturn]] void ThrowNegativeDelay(int milliseconds);

}  // namespace detail

// The awaiter of NextFrame(): with a token (NextFrameAwaiter) or without one.
template <bool Cancellable>
class [[nodiscard]] BasicNextFrameAwaiter : public detail::FrameWait<BasicNextFrameAwaiter<Cancellable>, Cancellable> {
    using Base = detail::FrameWait<BasicNextFrameAwaiter<Cancellable>, Cancellable>;

public:
    // Not defaulted: `{}` would then zero the whole node, which the wait sets anyway.
    BasicNextFrameAwaiter() noexcept
        requires(!Cancellable)
    {}
    explicit BasicNextFrameAwaiter(CancellationToken token) noexcept
        requires Cancellable
        : Base(std::move(token)) {}
    // A wait without a token is the same as one with a token that is never cancelled.
    BasicNextFrameAwaiter(BasicNextFrameAwaiter<false>&&) noexcept
        requires Cancellable
        : Base(CancellationToken{}) {}

    bool await_ready() noexcept { return this->CancelledNow(); }
    void await_resume() const { this->ThrowIfCancelled(); }

    // The same wait as a task of its own.
    operator Task<>() && {
        if constexpr (Cancellable) {
            return detail::NextFrameTask(std::move(this->_token));
        } else {
            return detail::NextFrameTask({});
        }
    }

private:
    friend class detail::QueuedWait<BasicNextFrameAwaiter>;
    // Without a token that can be cancelled there is nothing to ask each frame.
    detail::WaitNode::PollFunction PollFunctionNow() const noexcept {
        return this->CanBeCanceled() ? &Base::PollWait : nullptr;
    }
    bool Poll(float) noexcept {
        this->CancelledNow();
        return true;
    }
};

using NextFrameAwaiter = BasicNextFrameAwaiter<true>;

// The awaiter of Delay(): with a token (DelayAwaiter) or without one.
template <bool Cancellable>
class [[nodiscard]] BasicDelayAwaiter : public detail::FrameWait<BasicDelayAwaiter<Cancellable>, Cancellable> {
    using Base = detail::FrameWait<BasicDelayAwaiter<Cancellable>, Cancellable>;

public:
    explicit BasicDelayAwaiter(int milliseconds)
        requires(!Cancellable)
        : _milliseconds(milliseconds) {
        if (milliseconds < 0) detail::ThrowNegativeDelay(milliseconds);
    }
    BasicDelayAwaiter(int milliseconds, CancellationToken token)
        requires Cancellable
        : Base(std::move(token)), _milliseconds(milliseconds) {
        if (milliseconds < 0) detail::ThrowNegativeDelay(milliseconds);
    }
    // A wait without a token is the same as one with a token that is never cancelled.
    BasicDelayAwaiter(BasicDelayAwaiter<false>&& other) noexcept
        requires Cancellable
        : Base(CancellationToken{}), _milliseconds(other._milliseconds) {}

    bool await_ready() noexcept { return this->CancelledNow(); }
    void await_resume() const { this->ThrowIfCancelled(); }

    operator Task<>() && {
        if constexpr (Cancellable) {
            return detail::DelayTask(_milliseconds, std::move(this->_token));
        } else {
            return detail::DelayTask(_milliseconds, {});
        }
    }

private:
    friend class detail::QueuedWait<BasicDelayAwaiter>;
    friend class BasicDelayAwaiter<true>;
    detail::WaitNode::PollFunction PollFunctionNow() const noexcept { return &Base::PollWait; }
    bool Poll(float deltaTime) noexcept {
        if (this->CancelledNow()) return true;
        // Summed in double so long delays at odd frame times do not drift.
        _elapsedSeconds += deltaTime;
        return _elapsedSeconds * 1000.0 >= _milliseconds;
    }

    int _milliseconds;
    double _elapsedSeconds = 0.0;
};

using DelayAwaiter = BasicDelayAwaiter<true>;

// The awaiter of WaitWhile().
class [[nodiscard]] WaitWhileAwaiter : public detail::FrameWait<WaitWhileAwaiter, true> {
public:
    WaitWhileAwaiter(std::function<bool()> condition, CancellationToken token);

    bool await_ready();
    void await_resume() const;

    operator Task<>() &&;

private:
    friend class detail::QueuedWait<WaitWhileAwaiter>;
    PollFunction PollFunctionNow() const noexcept { return &PollWait; }
    bool Poll(float deltaTime) noexcept;

    std::function<bool()> _condition;
    std::exception_ptr _error;
};

// Resumes in the Tasks phase of the next frame.
inline NextFrameAwaiter NextFrame(CancellationToken token) { return NextFrameAwaiter(std::move(token)); }
inline BasicNextFrameAwaiter<false> NextFrame() noexcept { return {}; }

// Resumes once `milliseconds` of scaled game time have passed: each frame after the one the
// delay began in adds its scaled frame time, and the delay ends in the first frame where the
// sum reaches the duration. So a delay of 0 ms ends in the next frame, and 1000 ms at 0.25 s
// per frame ends in the 4th frame after it began; a time scale of 0 holds it. Throws
// Engine::Exception for a negative duration. Seconds become milliseconds with
// SecondsToMilliseconds (engine/core/TimeUnits.h).
inline DelayAwaiter Delay(int milliseconds, CancellationToken token) {
    return DelayAwaiter(milliseconds, std::move(token));
}
inline BasicDelayAwaiter<false> Delay(int milliseconds) { return BasicDelayAwaiter<false>(milliseconds); }
// A fractional duration must be rounded on purpose: use SecondsToMilliseconds.
template <std::floating_point F>
DelayAwaiter Delay(F milliseconds, CancellationToken token) = delete;
template <std::floating_point F>
DelayAwaiter Delay(F milliseconds) = delete;

// Resumes once `condition` is false. It is checked at the call (false: no wait at all), then
// once per frame. A condition that throws fails the wait with its failure. Throws
// Engine::Exception for an empty condition.
WaitWhileAwaiter WaitWhile(std::function<bool()> condition, CancellationToken token = {});

// Completes when every task has completed; then fails with the failure of the first faulted
// task in list order, if any. An empty task in the list counts as a failed member. The tasks
// were started by their callers in the order they were made.
Task<> WhenAll(std::vector<Task<>> tasks);

// Runs `continuation` once `task` has completed successfully, with its result (none for
// Task<>), and completes with what the continuation returns. A failure of `task` skips the
// continuation and fails the returned task; so does a failure of the continuation.
namespace detail {
template <class T, class F>
struct ContinuationResult {
    using Type = std::invoke_result_t<F, T>;
};
template <class F>
struct ContinuationResult<void, F> {
    using Type = std::invoke_result_t<F>;
};
}  // namespace detail

template <class T, class F>
Task<typename detail::ContinuationResult<T, F>::Type> ContinueWith(Task<T> task, F continuation) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
            continuation();
        } else {
            co_return continuation();
        }
    } else {
        T value = co_await std::move(task);
        if constexpr (std::is_void_v<std::invoke_result_t<F, T>>) {
            continuation(std::move(value));
        } else {
            co_return continuation(std::move(value));
        }
    }
}

}  // namespace Engine
