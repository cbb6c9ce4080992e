// 10,000 concurrent moves of 10,000 objects over 600 frames at 1/60 s: time and heap allocations
// per frame (expected 0 once the moves have started: one resume and one write per move).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FireAndForget.h"
#include "framework/helpers/movement/MoveObjectUtils.h"

namespace {

using Orvelt::Utils::MoveObjectUtils;

constexpr int Moves = 10000;
// At FrameTime this spans 600 / 60 = 10 simulated seconds; raising it means lengthening the moves
// below too, or some would end inside the measured window.
constexpr int Frames = 600;
constexpr float FrameTime = 1.0f / 60.0f;

enum class Kind { Timed, Arc, Speed };

// Each iteration builds a fresh runtime and its moves with the clock paused, times only the frame
// loop, and adds to totals that span all iterations.
void RunMoves(benchmark::State& state, Kind kind) {
    std::size_t frameAllocations = 0;
    std::size_t framesRun = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Engine::Runtime runtime;
            auto& scene = runtime.Service<Engine::Scene>();
            runtime.Step(FrameTime);
            // Declared after the runtime, so the tasks are destroyed before it, and both go while
            // timing is still paused.
            std::vector<Engine::Task<>> moves;
            moves.reserve(Moves);
            for (int i = 0; i < Moves; ++i) {
                MoveObjectUtils::ObjectHandle object(scene.CreateObject("mover"));
                // Start and end share x, so every move covers exactly 100 units: number 7 goes
                // from (7, 0, 0) to (7, 100, 0).
                const Engine::Vector3 from{static_cast<float>(i), 0.0f, 0.0f};
                const Engine::Vector3 to{static_cast<float>(i), 100.0f, 0.0f};
                // Each lasts past the 600 frames, so every frame has all of them running.
                if (kind == Kind::Timed) moves.push_back(MoveObjectUtils::Move(object, from, to, 11.0f));
                if (kind == Kind::Arc) moves.push_back(MoveObjectUtils::MoveBezier(object, from, to, 11.0f));
                // The duration follows from the distance: 100 / 9 is about 11.1 s, past the 10 s
                // window. A speed of 10 or more would finish within it.
                if (kind == Kind::Speed) moves.push_back(MoveObjectUtils::MoveWithSpeed(object, from, to, 9.0f, {}));
            }
            // Read after the objects and tasks exist, so their creation is not counted.
            const std::size_t before = Bench::AllocationCount();
            state.ResumeTiming();
            for (int frame = 0; frame < Frames; ++frame) runtime.Step(FrameTime);
            state.PauseTiming();
            frameAllocations += Bench::AllocationCount() - before;
            framesRun += Frames;
            // A finished move would make later frames cheaper, so one completed task invalidates
            // the result.
            for (const auto& move : moves)
                if (move.IsCompleted()) state.SkipWithError("a move ended early");
        }
        state.ResumeTiming();
    }
    // Inverting the rate gives seconds per frame: 1,800 frames in 3.6 s report 0.002.
    state.counters["time_per_frame"] =
        benchmark::Counter(static_cast<double>(framesRun), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / static_cast<double>(framesRun);
}

void BM_TimedMoves(benchmark::State& state) { RunMoves(state, Kind::Timed); }
void BM_ArcMoves(benchmark::State& state) { RunMoves(state, Kind::Arc); }
void BM_SpeedMoves(benchmark::State& state) { RunMoves(state, Kind::Speed); }

}  // namespace

// Three iterations make 1,800 frames; the reported milliseconds are per iteration of 600 frames.
BENCHMARK(BM_TimedMoves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArcMoves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SpeedMoves)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
