/*
 * Turns frame waits into tasks by awaiting them inside small coroutines, and implements the wait
 * on a condition. WaitWhileAwaiter asks its condition in await_ready and, while that holds, again
 * from Poll; await_resume then throws if the wait was cancelled or the condition failed.
 */
#include "engine/tasks/Awaitables.h"

#include <string>
#include <utility>

#include "engine/tasks/detail/WhenAllOf.h"

namespace Engine {

namespace detail {

Task<> NextFrameTask(CancellationToken token) { co_await NextFrame(std::move(token)); }

Task<> DelayTask(int milliseconds, CancellationToken token) { co_await Delay(milliseconds, std::move(token)); }

void ThrowNegativeDelay(int milliseconds) {
    throw Exception("Delay of " + std::to_string(milliseconds) + " ms: a delay must be 0 ms or more.");
}

}  // namespace detail

namespace {

Task<> WaitWhileTask(std::function<bool()> condition, CancellationToken token) {
    co_await WaitWhile(std::move(condition), std::move(token));
}

}  // namespace

WaitWhileAwaiter::WaitWhileAwaiter(std::function<bool()> condition, CancellationToken token)
    : FrameWait(std::move(token)), _condition(std::move(condition)) {
    if (!_condition) throw Exception("WaitWhile needs a condition.");
}

bool WaitWhileAwaiter::await_ready() {
    if (CancelledNow()) return true;
    // A condition that throws here fails the co_await directly, so only Poll has to store an
    // error.
    return !_condition();
}

void WaitWhileAwaiter::await_resume() const {
    ThrowIfCancelled();
    if (_error) std::rethrow_exception(_error);
}

bool WaitWhileAwaiter::Poll(float) noexcept {
    if (CancelledNow()) return true;
    try {
        return !_condition();
    } catch (...) {
        // Poll is noexcept, so an escaping exception would end the process; it is kept for
        // await_resume, and returning true ends the wait.
        _error = std::current_exception();
        return true;
    }
}

WaitWhileAwaiter::operator Task<>() && { return WaitWhileTask(std::move(_condition), std::move(_token)); }

WaitWhileAwaiter WaitWhile(std::function<bool()> condition, CancellationToken token) {
    return WaitWhileAwaiter(std::move(condition), std::move(token));
}

Task<> WhenAll(std::vector<Task<>> tasks) { return detail::WhenAllOf(std::move(tasks)); }

}  // namespace Engine
