// Rendered battle frames of the level as shipped, through the headless renderer (SDL's software
// renderer into an off-screen surface, as `pellmar --headless` draws): update and drawing
// together, reported as a player feels them (bench/support/FrameTimes.h). The first lap (every
// texture's first draw, the first boss) and later laps are reported apart, each with the
// frame the boss arrives in (`boss_arrival_us`: the worst of them over the laps measured).
// The field-only run draws the later laps with the battle screen closed, for builds that had none.
// The first-three-laps run times the first frame apart (`first_frame_us`: start-up's share, the
// sprites it draws made for it) from the frames of the first three laps after it, while the
// rest of the sprites are still being rasterised beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/BattleScreen.h"
#include "bench/support/FrameTimes.h"
#include "bench/support/Laps.h"
#include "bench/support/QuietLog.h"
#include "bench/support/SaveFolder.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "tests/support/BattleWorld.h"

namespace {

constexpr std::size_t MostFrames = 60 * 60 * 5;

// `firstLap`: measures the first `firstLaps` laps from the battle's start (more than one: its
// first frame apart); else two laps after the ones that warm the pools and the recycled blocks
// (Bench::WarmLaps). `fieldOnly` closes the battle screen first: builds from before there was
// one drew the field alone, so that is what compares.
void RenderLaps(benchmark::State& state, bool firstLap, bool fieldOnly = false, int firstLaps = 1) {
    Bench::QuietLog quiet;
    Bench::SaveFolder saves;
    Support::BattleWorld world(saves.Path());
    world.Journal().Enabled = false;
    Engine::RendererOptions options;
    options.ResourcesRoot = world.Runtime().Service<Engine::Resources>().Root();
    world.Runtime().Service<Engine::RenderSystem>().SetRenderer(Engine::CreateHeadlessRenderer(options));
    world.Start();
    if (fieldOnly) Bench::CloseBattleScreen(world);
    if (firstLap && firstLaps > 1) {
        const auto start = std::chrono::steady_clock::now();
        world.Step();
        state.counters["first_frame_us"] =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    const int laps = firstLap ? firstLaps : 2;
    Bench::FrameTimes frames(MostFrames);
    // The boss is the one skeleton of the level.
    const auto& scene = world.Runtime().Service<Engine::Scene>();
    bool bossShown = scene.FindFirstObjectOfType<Engine::SkeletonAnimation>() != nullptr;
    double bossArrival = 0.0;
    for (auto _ : state) {
        Bench::TimeLaps(world, frames, firstLap, laps, [&] {
            const bool shown = scene.FindFirstObjectOfType<Engine::SkeletonAnimation>() != nullptr;
            if (shown && !bossShown) bossArrival = std::max(bossArrival, frames.Last());
            bossShown = shown;
        });
        state.SetIterationTime(frames.Total() / 1e6);
    }
    frames.Report(state);
    state.counters["boss_arrival_us"] = bossArrival;
    state.counters["laps"] = laps;
    quiet.ReportErrors(state);
}

void BM_RenderedFrameShippedLevelFirstLap(benchmark::State& state) { RenderLaps(state, true); }
BENCHMARK(BM_RenderedFrameShippedLevelFirstLap)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderedFrameShippedLevelFirstThreeLaps(benchmark::State& state) { RenderLaps(state, true, false, 3); }
BENCHMARK(BM_RenderedFrameShippedLevelFirstThreeLaps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderedFrameShippedLevel(benchmark::State& state) { RenderLaps(state, false); }
BENCHMARK(BM_RenderedFrameShippedLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderedFrameShippedLevelFieldOnly(benchmark::State& state) { RenderLaps(state, false, true); }
BENCHMARK(BM_RenderedFrameShippedLevelFieldOnly)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
