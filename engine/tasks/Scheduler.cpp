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

// The last scheduler handed out: every wait asks for it, and the runtime's service lookup hashes
// a type name each time.
Scheduler* cachedScheduler = nullptr;

bool IsLive(const Scheduler* scheduler) {
    const auto& live = LiveSchedulers();
    return std::find(live.begin(), live.end(), scheduler) != live.end();
}

}  // namespace

namespace detail {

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

detail::WaitNode* Scheduler::AsNode(detail::ListHook* hook) noexcept { return static_cast<detail::WaitNode*>(hook); }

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

void Scheduler::ThrowShutDown() { throw Exception("The task scheduler has shut down."); }

void Scheduler::RunPass() {
    const std::uint64_t frame = _loop.FrameCount();
    const float deltaTime = _loop.DeltaTime();
    _passing.SpliceBack(_waiting);
    _inPass = true;
    struct PassEnd {
        Scheduler& Owner;
        Scheduler* Outer;
        ~PassEnd() {
            // Whatever the pass did not reach keeps its place ahead of the newcomers.
            Owner._waiting.SpliceBack(Owner._passing);
            Owner._waiting.SpliceBack(Owner._incoming);
            Owner._inPass = false;
            _running = Outer;
        }
    } passEnd{*this, _running};
    _running = this;
    while (!_passing.Empty()) {
        detail::WaitNode* node = AsNode(_passing.Front());
        const bool due = node->_startFrame < frame && (node->_alwaysDue || node->Poll(deltaTime));
        if (!due) {
            // Back to the end of the waiting list: order by start of waiting is kept.
            node->ListHook::Unlink();
            _waiting.PushBack(*node);
            continue;
        }
        std::coroutine_handle<> handle = node->_handle;
        node->Unlink();
        handle.resume();
    }
}

void Scheduler::Shutdown() noexcept {
    _shuttingDown = true;
    if (cachedScheduler == this) cachedScheduler = nullptr;
    if (_running == this) _running = nullptr;
    _loop.RemoveHandler(_handlerId);
    _waiting.SpliceBack(_passing);
    _waiting.SpliceBack(_incoming);
    // No flow waiting here can ever resume. Mark each chain of tasks abandoned so its owner can
    // free it, and free the chains that nobody owns any more (dropped or forgotten flows).
    // Destroying a frame may unlink other nodes, so always take the front afresh.
    while (!_waiting.Empty()) {
        detail::WaitNode* node = AsNode(_waiting.Front());
        detail::PromiseBase* promise = node->_promise;
        node->Unlink();
        if (promise == nullptr) continue;
        detail::PromiseBase* root = promise;
        for (detail::PromiseBase* link = promise; link != nullptr; link = link->Parent) {
            link->Abandoned = true;
            root = link;
        }
        if (root->Detached && !root->Continuation) root->Self.destroy();
    }
}

}  // namespace Engine
