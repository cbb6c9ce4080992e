#pragma once

#include <array>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/detail/WaitSlot.h"

namespace Engine {

class Runtime;
class Scheduler;

namespace detail {

struct PromiseBase;

// One flow waiting in the scheduler. Lives inside the awaiter, so inside the coroutine frame;
// the scheduler keeps a slot pointing at it. A node destroyed while it waits clears its slot.
// Not polymorphic: a wait that needs asking each frame hands its poll function to Enqueue,
// which spares every other wait a table pointer to set and reset.
class WaitNode {
public:
    WaitNode() = default;
    WaitNode(const WaitNode&) = delete;
    WaitNode& operator=(const WaitNode&) = delete;
    ~WaitNode() { Leave(); }

protected:
    // Asked once per frame, in a frame later than the one the wait began in: true to resume now.
    // `deltaTime` is the frame's scaled time in seconds.
    using PollFunction = bool (*)(WaitNode& node, float deltaTime) noexcept;

    // Puts the flow of `handle` in the scheduler's queue; a null `poll` ends the wait in the next
    // frame whatever happens. Throws Engine::Exception when no runtime is running or its
    // scheduler is shutting down.
    void Enqueue(std::coroutine_handle<> handle, PromiseBase* promise, PollFunction poll);

private:
    friend class Engine::Scheduler;
    [[gnu::noinline]] void EnqueueSlow(std::coroutine_handle<> handle, PromiseBase* promise, PollFunction poll);
    void Leave() noexcept;

    // Only `_slot` needs a value before the wait begins; the rest is set by it.
    WaitSlot* _slot = nullptr;  // the scheduler's slot that points here, while waiting
    void* _frame;               // the waiting flow's coroutine frame
    PromiseBase* _promise;
    PollFunction _poll;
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

    // Flows waiting on a next frame, a delay or a wait-while right now. Counted by walking the
    // queue, for tests and tools: throws Engine::Exception when asked during this scheduler's pass.
    std::size_t WaitingCount() const;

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

    using Slot = detail::WaitSlot;
    // The waits, in queue order: the kept list (waits a pass has seen and kept, oldest first),
    // then the fresh list (began waiting since). During a pass, new waits go to a third list,
    // which becomes the fresh one after it. Fresh and incoming swap roles, never contents, so
    // a node's slot stays where it points.
    static constexpr std::uint8_t KeptList = 0;

    // Only reached through _running or Current(), neither of which hands out a scheduler that
    // shuts down. False, having done nothing, when the list is full.
    [[gnu::always_inline]] bool TryAdd(detail::WaitNode& node, std::coroutine_handle<> handle,
                                       detail::PromiseBase* promise, detail::WaitNode::PollFunction poll) {
        std::vector<Slot>& list = *_addList;
        if (list.size() == list.capacity()) return false;
        node._slot = &list.emplace_back(Slot{&node, _loop.FrameCount() * 2 + (poll == nullptr ? 1 : 0)});
        node._frame = handle.address();
        node._promise = promise;
        node._poll = poll;
        return true;
    }
    void Add(detail::WaitNode& node, std::coroutine_handle<> handle, detail::PromiseBase* promise,
             detail::WaitNode::PollFunction poll);
    // Makes room in `list` and points its nodes at their slots' new places.
    static void Grow(std::vector<Slot>& list);
    void RunPass();
    void Resume(const Slot& slot);
    static void PrefetchAhead(const Slot* slots, std::size_t at, std::size_t end) noexcept;
    // Puts a wait the pass did not resume at the end of the kept list.
    void Keep(Slot slot);
    // Moves a kept wait to an earlier place (`to` <= `from`) while the pass compacts the list.
    void MoveKept(std::size_t from, std::size_t to) noexcept;
    void Shutdown() noexcept;

    Runtime& _runtime;
    FrameLoop& _loop;
    PhaseHandlerId _handlerId = 0;
    std::array<std::vector<Slot>, 3> _lists;
    std::uint8_t _fresh = 1;
    std::vector<Slot>* _addList = &_lists[1];  // the fresh list between passes, the incoming one during a pass
    // The scheduler whose pass runs right now: a flow it resumes that waits again finds it
    // without a lookup.
    inline static Scheduler* _running = nullptr;
    bool _shuttingDown = false;
    std::vector<std::string> _unobservedFailures;
    std::string _fatalFailure;
};

namespace detail {

// Forced inline: every wait of every flow goes through here, and a call costs as much as the
// rest. Everything unusual (another runtime, a full list) takes the out-of-line path.
[[gnu::always_inline]] inline void WaitNode::Enqueue(std::coroutine_handle<> handle, PromiseBase* promise,
                                                     PollFunction poll) {
    Scheduler* scheduler = Scheduler::_running;
    if (scheduler != nullptr && &scheduler->_runtime == Runtime::CurrentOrNull()) [[likely]] {
        if (scheduler->TryAdd(*this, handle, promise, poll)) [[likely]]
            return;
    }
    EnqueueSlow(handle, promise, poll);
}

inline void WaitNode::Leave() noexcept {
    if (_slot == nullptr) return;
    _slot->Node = nullptr;
    _slot = nullptr;
}

}  // namespace detail

}  // namespace Engine
