// One battle frame, headless (no renderer, so update, tasks, tweens and destroys only): the level
// as shipped, and a wave of 10, 100 and 1,000 enemies on the field, once all striking the hero
// and once only standing (attack speed 0: the per-frame work of models, watches and the hero's
// target search without the pictures of strikes and hits). "allocs/frame" counts operator new
// calls per frame once the battle is warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/BattleWorld.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/SaveFolder.h"

namespace {

void RunFrames(benchmark::State& state, Support::BattleWorld& world, int warmFrames) {
    world.Step(warmFrames);
    long long frames = 0;
    const std::size_t before = Bench::AllocationCount();
    for (auto _ : state) {
        world.Step();
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(Bench::AllocationCount() - before) / static_cast<double>(frames));
    state.counters["enemies"] = static_cast<double>(world.Battle().Field()->Enemies().Count());
}

void BM_BattleFrameShippedLevel(benchmark::State& state) {
    Engine::Log::Capture quiet;
    Bench::SaveFolder saves;
    Support::BattleWorld world(saves.Path());
    world.Journal().Enabled = false;
    world.Start();
    RunFrames(state, world, 600);
}
BENCHMARK(BM_BattleFrameShippedLevel)->Unit(benchmark::kMicrosecond);

// One wave of `enemies` that neither die nor hurt: the hero strikes the first of them, every
// one of them strikes the hero once a second (`striking`; each hit shows its picture), every
// frame each model regenerates and each death watch looks.
void RunWave(benchmark::State& state, bool striking) {
    Engine::Log::Capture quiet;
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
    RunFrames(state, world, 60 * 6);
    state.SetComplexityN(enemies);
}

void BM_BattleFrameWithStrikingEnemies(benchmark::State& state) { RunWave(state, true); }
BENCHMARK(BM_BattleFrameWithStrikingEnemies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_BattleFrameWithStandingEnemies(benchmark::State& state) { RunWave(state, false); }
BENCHMARK(BM_BattleFrameWithStandingEnemies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
