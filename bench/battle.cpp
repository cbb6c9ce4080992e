// Battle frames, headless (no renderer: update, tasks, tweens and destroys only), reported as a
// player feels them: the median, the 99th percentile and the worst frame, with every allocation
// counted (bench/support/FrameTimes.h).
// - The level as shipped, over three whole laps (waves, kills and their saves, the boss) after the
//   laps that warm the pools (bench/support/SaveFolder.h).
// - A wave of 10 to 10,000 enemies on the field that neither die nor hurt, once all striking the
//   hero together once a second (the strike bursts and the pictures of strikes and hits) and
//   once only standing (the per-frame work of models, watches and the hero's target search).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/FrameTimes.h"
#include "bench/support/Laps.h"
#include "bench/support/QuietLog.h"
#include "bench/support/SaveFolder.h"
#include "tests/support/BattleWorld.h"

namespace {

void BM_BattleFrameShippedLevel(benchmark::State& state) {
    Bench::QuietLog quiet;
    Bench::SaveFolder saves;
    Support::BattleWorld world(saves.Path());
    world.Journal().Enabled = false;
    world.Start();
    const int laps = 3;
    Bench::FrameTimes frames(60 * 60 * 10);
    for (auto _ : state) {
        Bench::TimeLaps(world, frames, false, laps, [] {});
        state.SetIterationTime(frames.Total() / 1e6);
    }
    frames.Report(state);
    state.counters["laps"] = laps;
    quiet.ReportErrors(state);
}
BENCHMARK(BM_BattleFrameShippedLevel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One wave of `enemies` that neither die nor hurt: the hero strikes the first of them, every
// one of them strikes the hero once a second (`striking`; each hit shows its picture), every
// frame each model regenerates and each death watch looks.
void RunWave(benchmark::State& state, bool striking) {
    Bench::QuietLog quiet;
    Bench::SaveFolder saves;
    Support::BattleWorld world(saves.Path());
    world.Journal().Enabled = false;
    const int enemies = static_cast<int>(state.range(0));
    auto configs = Support::BattleWorld::SmallLevel(enemies);
    for (auto& enemy : configs->Enemies) {
        enemy.HitPoints = 1000000000;
        enemy.Attack = 0;
        enemy.AttackSpeed = striking ? 1 : 0;
    }
    world.Battle().Bundle = world.BundleWith(configs);
    world.Start();
    // Scene move (1 s) and approach (1 s), then a while of fighting so every pool is warm.
    world.Step(60 * 6);
    // Five seconds: five strike bursts.
    Bench::FrameTimes frames(60 * 5);
    for (auto _ : state) {
        for (int i = 0; i < 60 * 5; ++i) frames.Time([&] { world.Step(); });
        state.SetIterationTime(frames.Total() / 1e6);
    }
    frames.Report(state);
    state.counters["enemies"] = static_cast<double>(world.Battle().Field()->Enemies().Count());
    quiet.ReportErrors(state);
}

// Both wave benchmarks run the same sizes, one whole run each, timed by the frames themselves.
void WaveSizes(benchmark::internal::Benchmark* benchmark) {
    for (int enemies : {10, 100, 1000, 10000}) benchmark->Arg(enemies);
    benchmark->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_BattleFrameWithStrikingEnemies(benchmark::State& state) { RunWave(state, true); }
BENCHMARK(BM_BattleFrameWithStrikingEnemies)->Apply(WaveSizes);

void BM_BattleFrameWithStandingEnemies(benchmark::State& state) { RunWave(state, false); }
BENCHMARK(BM_BattleFrameWithStandingEnemies)->Apply(WaveSizes);

}  // namespace

BENCHMARK_MAIN();
