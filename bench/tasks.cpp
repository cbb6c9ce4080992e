// Cost of resuming waiting flows per frame, against calling as many plain callbacks, and the
// heap allocations made per resume (expected 0: the coroutine frame is a flow's only one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/Scheduler.h"
#include "bench/support/AllocationCounter.h"


namespace {

constexpr float FrameTime = 1.0f / 60.0f;

Engine::Task<> NextFrameLoop(long long& laps) {
    for (;;) {
        co_await Engine::NextFrame();
        ++laps;
    }
}

// 16 ms at 1/60 s per frame: every delay ends, and is started again, each frame.
Engine::Task<> DelayLoop(long long& laps) {
    for (;;) {
        co_await Engine::Delay(16);
        ++laps;
    }
}

template <class Start>
void RunFlows(benchmark::State& state, Start start) {
    const auto flows = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    auto& scheduler = runtime.Service<Engine::Scheduler>();
    long long laps = 0;
    for (int i = 0; i < flows; ++i) Engine::Forget(start(laps));
    runtime.Step(FrameTime);  // warm: every flow has waited once
    laps = 0;
    const std::size_t allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) runtime.Step(FrameTime);
    const std::size_t allocations = Bench::AllocationCount() - allocationsBefore;
    if (laps != static_cast<long long>(state.iterations()) * flows || scheduler.WaitingCount() != std::size_t(flows)) {
        state.SkipWithError("not every flow resumed once per frame");
    }
    state.SetItemsProcessed(laps);
    state.counters["time_per_resume"] =
        benchmark::Counter(static_cast<double>(laps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_resume"] = static_cast<double>(allocations) / static_cast<double>(laps);
}

void BM_NextFrameFlows(benchmark::State& state) { RunFlows(state, NextFrameLoop); }
void BM_DelayFlows(benchmark::State& state) { RunFlows(state, DelayLoop); }

void BM_PlainCallbacks(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    long long calls = 0;
    std::vector<std::function<void()>> callbacks;
    callbacks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) callbacks.emplace_back([&calls] { ++calls; });
    const std::size_t allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) {
        for (auto& callback : callbacks) callback();
        benchmark::ClobberMemory();
    }
    const std::size_t allocations = Bench::AllocationCount() - allocationsBefore;
    state.SetItemsProcessed(calls);
    state.counters["time_per_resume"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_resume"] = static_cast<double>(allocations) / static_cast<double>(calls);
}

}  // namespace

BENCHMARK(BM_NextFrameFlows)->Arg(1'000)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_DelayFlows)->Arg(1'000)->Arg(10'000)->Arg(100'000);
BENCHMARK(BM_PlainCallbacks)->Arg(1'000)->Arg(10'000)->Arg(100'000);

BENCHMARK_MAIN();
