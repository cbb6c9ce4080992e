// Cost of resuming waiting flows per frame, against calling as many plain callbacks, and the
// heap allocations made per resume (expected 0: the coroutine frame is a flow's only one). The
// bare resume (coroutines resumed from an array, each queueing itself again, no scheduler)
// shows the floor any scheduler starts from.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstdlib>
#include <exception>
#include <functional>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/Scheduler.h"

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

// Runs without end, so the flow stays in the scheduler for the whole benchmark. The lap is counted
// after the wait, so reaching the first wait adds nothing.
Engine::Task<> NextFrameLoop(long long& laps) {
    for (;;) {
        co_await Engine::NextFrame();
        ++laps;
    }
}

// 16 ms at 1/60 s per frame: every delay ends, and is started again, each frame.
Engine::Task<> DelayLoop(long long& laps) {
    for (;;) {
        // A delay longer than one step would miss frames and fail the check in RunFlows.
        co_await Engine::Delay(16);
        ++laps;
    }
}

// `start` makes one endless flow that counts its resumes in the shared `laps`.
template <class Start>
void RunFlows(benchmark::State& state, Start start) {
    const auto flows = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    auto& scheduler = runtime.Service<Engine::Scheduler>();
    long long laps = 0;
    for (int i = 0; i < flows; ++i) Engine::Forget(start(laps));
    runtime.Step(FrameTime);  // warm: every flow has waited once
    // Drops the resumes of the warm step, so `laps` can be compared with the measured iterations
    // alone.
    laps = 0;
    const std::size_t allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) runtime.Step(FrameTime);
    const std::size_t allocations = Bench::AllocationCount() - allocationsBefore;
    // With 1,000 flows and 500 iterations, `laps` must be 500,000 and 1,000 flows must still wait.
    // Otherwise the figures would be for a different amount of work.
    if (laps != static_cast<long long>(state.iterations()) * flows || scheduler.WaitingCount() != std::size_t(flows)) {
        state.SkipWithError("not every flow resumed once per frame");
    }
    state.SetItemsProcessed(laps);
    // A rate is laps per second, and inverting it gives seconds per lap: 1,000,000 laps in 0.002 s
    // show as 2 ns.
    state.counters["time_per_resume"] =
        benchmark::Counter(static_cast<double>(laps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_resume"] = static_cast<double>(allocations) / static_cast<double>(laps);
}

void BM_NextFrameFlows(benchmark::State& state) { RunFlows(state, NextFrameLoop); }
void BM_DelayFlows(benchmark::State& state) { RunFlows(state, DelayLoop); }

// The baseline reports under the flows' counter names, so its results line up with theirs.
void BM_PlainCallbacks(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    long long calls = 0;
    std::vector<std::function<void()>> callbacks;
    callbacks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) callbacks.emplace_back([&calls] { ++calls; });
    const std::size_t allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) {
        for (auto& callback : callbacks) callback();
        // Makes the compiler treat memory as read and written here, so the increments of one pass
        // cannot be merged with those of the next.
        benchmark::ClobberMemory();
    }
    const std::size_t allocations = Bench::AllocationCount() - allocationsBefore;
    state.SetItemsProcessed(calls);
    state.counters["time_per_resume"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_resume"] = static_cast<double>(allocations) / static_cast<double>(calls);
}

// A coroutine with nothing around it: started suspended, it queues itself on every wait.
struct BareFlow {
    // The promise holds no state, so the frame has little beyond what the coroutine itself needs.
    struct promise_type {
        BareFlow get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Would keep a finished frame alive until `destroy`; BareLoop never gets that far.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    // Not owning: copies share one frame, and whoever made the flow must destroy it exactly once.
    std::coroutine_handle<promise_type> Handle;
};

// Always suspends. The handle is queued first, then control returns to whoever called `resume`.
struct Requeue {
    std::vector<std::coroutine_handle<>>& Queue;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { Queue.push_back(handle); }
    void await_resume() const noexcept {}
};

// `queue` is read again at each wait, through a reference to the caller's pointer, so that pointer
// must outlive the coroutine.
BareFlow BareLoop(std::vector<std::coroutine_handle<>>*& queue, long long& laps) {
    for (;;) {
        co_await Requeue{*queue};
        ++laps;
    }
}

void BM_BareCoroutineResumes(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    long long laps = 0;
    std::vector<std::coroutine_handle<>> due;
    std::vector<std::coroutine_handle<>> next;
    // Both vectors get full room, and swapping and clearing keep it, so the pushes in the timed
    // loop never reallocate.
    due.reserve(count);
    next.reserve(count);
    std::vector<std::coroutine_handle<>>* queue = &next;
    std::vector<BareFlow> flows;
    for (std::size_t i = 0; i < count; ++i) flows.push_back(BareLoop(queue, laps));
    for (BareFlow& flow : flows) flow.Handle.resume();  // each queues itself once
    laps = 0;
    for (auto _ : state) {
        // The swap exchanges contents, not addresses, so `queue` still points at `next`. Resumed
        // coroutines push there while `due` is being walked, which leaves the loop's iterators
        // valid.
        std::swap(due, next);
        next.clear();
        for (std::coroutine_handle<> handle : due) handle.resume();
    }
    // The loops never return, so their frames are freed here. The handles left in `due` and `next`
    // dangle from now on and must not be resumed.
    for (BareFlow& flow : flows) flow.Handle.destroy();
    state.SetItemsProcessed(laps);
    state.counters["time_per_resume"] =
        benchmark::Counter(static_cast<double>(laps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// The four benchmarks share the same sizes, so their costs can be compared at each size.
BENCHMARK(BM_NextFrameFlows)->Arg(1'000)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_DelayFlows)->Arg(1'000)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_PlainCallbacks)->Arg(1'000)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_BareCoroutineResumes)->Arg(1'000)->Arg(10'000)->Arg(100'000);

BENCHMARK_MAIN();
