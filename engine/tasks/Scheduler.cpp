#include "engine/tasks/Scheduler.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/Task.h"

namespace Engine {

namespace {

// Schedulers alive right now. The runtime's service table still points at a scheduler while
// the runtime tears its services down, so "found" does not mean "alive".
std::vector<Scheduler*>& LiveSchedulers() {
    static std::vector<Scheduler*> live;
    return live;
}

// The last scheduler handed out: every wait asks for it, and this spares the check that it is
// still alive.
Scheduler* cachedScheduler = nullptr;

bool IsLive(const Scheduler* scheduler) {
    const auto& live = LiveSchedulers();
    return std::find(live.begin(), live.end(), scheduler) != live.end();
}

}  // namespace

namespace detail {

void WaitNode::EnqueueSlow(std::coroutine_handle<> handle, PromiseBase* promise, PollFunction poll) {
    Scheduler* scheduler = Scheduler::_running;
    if (scheduler == nullptr || &scheduler->_runtime != Runtime::CurrentOrNull()) scheduler = &Scheduler::Current();
    scheduler->Add(*this, handle, promise, poll);
}

void ReportUnobservedFailure(const std::exception_ptr& error) noexcept {
    try {
        if (Scheduler* scheduler = Scheduler::FindCurrent()) {
            scheduler->ReportUnobservedFailure(error);
        } else {
            Log::Error("Unobserved task failure: " + DescribeException(error));
        }
    } catch (...) {
        // Reporting runs in destructors and final suspension; it must never throw.
    }
}

}  // namespace detail

Scheduler::Scheduler(Runtime& runtime) : _runtime(runtime), _loop(runtime.Loop()) {
    _handlerId = _loop.AddHandler(FramePhase::Tasks, [this] { RunPass(); });
    LiveSchedulers().push_back(this);
}

Scheduler::~Scheduler() {
    Shutdown();
    auto& live = LiveSchedulers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Scheduler& Scheduler::Current() {
    Runtime& runtime = Runtime::Current();
    if (cachedScheduler != nullptr && &cachedScheduler->_runtime == &runtime) return *cachedScheduler;
    Scheduler* found = runtime.FindService<Scheduler>();
    if (found == nullptr) found = &runtime.Service<Scheduler>();
    if (!IsLive(found) || found->_shuttingDown) throw Exception("The task scheduler has shut down.");
    cachedScheduler = found;
    return *found;
}

Scheduler* Scheduler::FindCurrent() noexcept {
    if (!Runtime::HasCurrent()) return nullptr;
    Scheduler* found = Runtime::Current().FindService<Scheduler>();
    if (found == nullptr || !IsLive(found) || found->_shuttingDown) return nullptr;
    return found;
}

void Scheduler::ReportUnobservedFailure(const std::exception_ptr& error) {
    std::string message = DescribeException(error);
    Log::Error("Unobserved task failure: " + message);
    _unobservedFailures.push_back(std::move(message));
}

std::size_t Scheduler::WaitingCount() const {
    // Mid-pass the kept list holds moved slots twice.
    if (_running == this) throw Exception("The waiting flows are counted between task passes.");
    std::size_t count = 0;
    for (const std::vector<Slot>& list : _lists) {
        count += static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(), [](const Slot& slot) { return slot.Node != nullptr; }));
    }
    return count;
}

void Scheduler::Grow(std::vector<Slot>& list) {
    list.reserve(std::max<std::size_t>(16, list.capacity() * 2));
    for (Slot& slot : list) {
        if (slot.Node != nullptr) slot.Node->_slot = &slot;
    }
}

void Scheduler::Add(detail::WaitNode& node, std::coroutine_handle<> handle, detail::PromiseBase* promise,
                    detail::WaitNode::PollFunction poll) {
    if (!TryAdd(node, handle, promise, poll)) {
        Grow(*_addList);
        TryAdd(node, handle, promise, poll);
    }
}

// The node leaves the queue before its flow runs: the flow may wait again at once.
void Scheduler::Resume(const Slot& slot) {
    detail::WaitNode& node = *slot.Node;
    node._slot = nullptr;
    std::coroutine_handle<>::from_address(node._frame).resume();
}

// Flows live in frames spread over the heap: asking for the frames a few slots ahead hides
// the wait for memory behind the flows resumed meanwhile. Forced inline: a function holding
// nothing but prefetches counts as free of effects, and its calls get dropped.
[[gnu::always_inline]] inline void Scheduler::PrefetchAhead(const Slot* slots, std::size_t at,
                                                            std::size_t end) noexcept {
    constexpr std::size_t Ahead = 6;
    if (at + Ahead >= end) return;
    __builtin_prefetch(slots[at + Ahead].Node, 1);
}

void Scheduler::RunPass() {
    const std::uint64_t stampLimit = _loop.FrameCount() * 2;
    const float deltaTime = _loop.DeltaTime();
    std::vector<Slot>& kept = _lists[KeptList];
    std::vector<Slot>& fresh = _lists[_fresh];
    const auto incoming = static_cast<std::uint8_t>(3 - _fresh);
    _addList = &_lists[incoming];
    // Where the pass stands, so that a flow throwing out of its resumption leaves the queue whole.
    struct PassEnd {
        Scheduler& Owner;
        Scheduler* Outer;
        std::uint8_t Incoming;
        bool InKept = true;
        std::size_t KeptRead = 0;  // first slot not handled yet
        std::size_t KeptWrite = 0;
        std::size_t FreshRead = 0;
        ~PassEnd() {
            // Whatever the pass did not reach keeps its place ahead of the newcomers.
            std::vector<Slot>& kept = Owner._lists[KeptList];
            if (InKept) {
                for (std::size_t read = KeptRead; read < kept.size(); ++read) {
                    if (kept[read].Node != nullptr) Owner.MoveKept(read, KeptWrite++);
                }
                kept.resize(KeptWrite);
            }
            std::vector<Slot>& fresh = Owner._lists[Owner._fresh];
            for (std::size_t read = FreshRead; read < fresh.size(); ++read) {
                if (fresh[read].Node != nullptr) Owner.Keep(fresh[read]);
            }
            fresh.clear();
            Owner._fresh = Incoming;
            Owner._addList = &Owner._lists[Incoming];
            _running = Outer;
        }
    } pass{*this, _running, incoming};
    _running = this;
    const auto isDue = [stampLimit, deltaTime](const Slot& slot) {
        return slot.Stamp < stampLimit && ((slot.Stamp & 1) != 0 || slot.Node->_poll(*slot.Node, deltaTime));
    };
    // Nothing joins the kept list during its own part of the pass, so it is compacted in place.
    // A resumed flow may destroy any other waiting flow: its slot is cleared, never removed.
    {
        const Slot* const slots = kept.data();
        const std::size_t end = kept.size();
        while (pass.KeptRead < end) {
            PrefetchAhead(slots, pass.KeptRead, end);
            const Slot slot = slots[pass.KeptRead];
            if (slot.Node == nullptr) {
                ++pass.KeptRead;
            } else if (!isDue(slot)) {
                MoveKept(pass.KeptRead++, pass.KeptWrite++);
            } else {
                ++pass.KeptRead;
                Resume(slot);
            }
        }
    }
    kept.resize(pass.KeptWrite);
    pass.InKept = false;
    // Fresh waits not due yet go behind the kept ones, still ahead of what begins during the pass.
    // The fresh list neither grows nor moves during the pass (slots are only cleared).
    const Slot* const slots = fresh.data();
    const std::size_t end = fresh.size();
    while (pass.FreshRead < end) {
        PrefetchAhead(slots, pass.FreshRead, end);
        const Slot slot = slots[pass.FreshRead];
        ++pass.FreshRead;
        if (slot.Node == nullptr) continue;
        if (isDue(slot)) {
            Resume(slot);
        } else {
            Keep(slot);
        }
    }
}

void Scheduler::MoveKept(std::size_t from, std::size_t to) noexcept {
    std::vector<Slot>& kept = _lists[KeptList];
    kept[from].Node->_slot = &kept[to];
    kept[to] = kept[from];
}

void Scheduler::Keep(Slot slot) {
    std::vector<Slot>& kept = _lists[KeptList];
    if (kept.size() == kept.capacity()) Grow(kept);
    slot.Node->_slot = &kept.emplace_back(slot);
}

void Scheduler::Shutdown() noexcept {
    _shuttingDown = true;
    if (cachedScheduler == this) cachedScheduler = nullptr;
    if (_running == this) _running = nullptr;
    _loop.RemoveHandler(_handlerId);
    // No flow waiting here can ever resume. Mark each chain of tasks abandoned so its owner can
    // free it, and free the chains that nobody owns any more (dropped or forgotten flows).
    // Destroying a frame may clear other slots (nothing can begin waiting now), so read each
    // slot afresh.
    const std::uint8_t fresh = _fresh;
    for (const std::uint8_t id : {KeptList, fresh, static_cast<std::uint8_t>(3 - fresh)}) {
        std::vector<Slot>& list = _lists[id];
        for (std::size_t i = 0; i < list.size(); ++i) {
            detail::WaitNode* node = list[i].Node;
            if (node == nullptr) continue;
            detail::PromiseBase* promise = node->_promise;
            node->Leave();
            if (promise == nullptr) continue;
            detail::PromiseBase* root = promise;
            for (detail::PromiseBase* link = promise; link != nullptr; link = link->Parent) {
                link->Abandoned = true;
                root = link;
            }
            if (root->Detached && !root->Continuation) root->Self.destroy();
        }
    }
    for (std::vector<Slot>& list : _lists) list.clear();
}

}  // namespace Engine
