#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/detail/IntrusiveList.h"

namespace Engine {

class Runtime;
class Scheduler;

namespace detail {

struct PromiseBase;

// One flow waiting in the scheduler. Lives inside the awaiter, so inside the coroutine frame:
// waiting allocates nothing. Unlinks itself when the frame is destroyed.
class WaitNode : protected ListHook {
public:
    WaitNode() = default;
    WaitNode(const WaitNode&) = delete;
    WaitNode& operator=(const WaitNode&) = delete;
    virtual ~WaitNode() { Unlink(); }

    bool IsWaiting() const noexcept { return IsLinked(); }

protected:
    // Asked once per frame, in a frame later than the one the wait began in: true to resume now.
    // `deltaTime` is the frame's scaled time in seconds. Not asked while `_alwaysDue` is set.
    virtual bool Poll(float deltaTime) noexcept = 0;

    // Set by a wait that ends in the next frame whatever happens: the pass spares the call.
    bool _alwaysDue = false;

    // Puts the flow of `handle` in the scheduler's queue. Throws Engine::Exception when no
    // runtime is running or its scheduler is shutting down.
    void Enqueue(std::coroutine_handle<> handle, PromiseBase* promise);

private:
    friend class Engine::Scheduler;
    void Unlink() noexcept;

    std::coroutine_handle<> _handle;
    PromiseBase* _promise = nullptr;
    Scheduler* _scheduler = nullptr;
    std::uint64_t _startFrame = 0;
};

}  // namespace detail

// The runtime service that resumes waiting flows in the Tasks phase of the frame.
// Each pass resumes, in the order they began waiting, every flow whose wait is over; a flow
// only waits on frames after the one in which it began waiting, so nothing resumes twice in
// one frame. Holds the report of failures that no flow observed.
class Scheduler {
public:
    explicit Scheduler(Runtime& runtime);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the current runtime, created on first use. Throws Engine::Exception when
    // no runtime is running or its scheduler has already been destroyed.
    static Scheduler& Current();

    // Flows waiting on a next frame, a delay or a wait-while right now.
    std::size_t WaitingCount() const noexcept { return _waitingCount; }

    // Messages of failures that ended a dropped or forgotten flow that nobody observed, oldest
    // first. The game host exits with a failure when this is not empty.
    const std::vector<std::string>& UnobservedFailures() const noexcept { return _unobservedFailures; }
    std::size_t UnobservedFailureCount() const noexcept { return _unobservedFailures.size(); }
    void ClearUnobservedFailures() { _unobservedFailures.clear(); }

    // Adds `error` to the report (and the engine log). Used by the task library.
    void ReportUnobservedFailure(const std::exception_ptr& error);

    // The first failure of an essential flow (see ForgetEssential), or empty: the run cannot
    // go on after it.
    const std::string& FatalFailure() const noexcept { return _fatalFailure; }
    void ReportFatalFailure(std::string message) {
        if (_fatalFailure.empty()) _fatalFailure = std::move(message);
    }

    // The live scheduler of the current runtime, or null (never creates one).
    static Scheduler* FindCurrent() noexcept;

private:
    friend class detail::WaitNode;

    void Add(detail::WaitNode& node, std::coroutine_handle<> handle, detail::PromiseBase* promise) {
        if (_shuttingDown) ThrowShutDown();
        node._handle = handle;
        node._promise = promise;
        node._scheduler = this;
        node._startFrame = _loop.FrameCount();
        (_inPass ? _incoming : _waiting).PushBack(node);
        ++_waitingCount;
    }
    [[noreturn]] static void ThrowShutDown();
    void RunPass();
    void Shutdown() noexcept;
    static detail::WaitNode* AsNode(detail::ListHook* hook) noexcept;

    Runtime& _runtime;
    FrameLoop& _loop;
    PhaseHandlerId _handlerId = 0;
    detail::HookList _waiting;   // oldest first
    detail::HookList _passing;   // the part of _waiting the running pass has not reached yet
    detail::HookList _incoming;  // began waiting during the running pass; joins _waiting after it
    bool _inPass = false;
    // The scheduler whose pass runs right now: a flow it resumes that waits again finds it
    // without a lookup.
    inline static Scheduler* _running = nullptr;
    bool _shuttingDown = false;
    std::size_t _waitingCount = 0;
    std::vector<std::string> _unobservedFailures;
    std::string _fatalFailure;
};

namespace detail {

inline void WaitNode::Enqueue(std::coroutine_handle<> handle, PromiseBase* promise) {
    Scheduler* scheduler = Scheduler::_running;
    if (scheduler == nullptr || &scheduler->_runtime != Runtime::CurrentOrNull()) scheduler = &Scheduler::Current();
    scheduler->Add(*this, handle, promise);
}

inline void WaitNode::Unlink() noexcept {
    if (!IsLinked()) return;
    ListHook::Unlink();
    if (_scheduler != nullptr) --_scheduler->_waitingCount;
    _scheduler = nullptr;
}

}  // namespace detail

}  // namespace Engine
