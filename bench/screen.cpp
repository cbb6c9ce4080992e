// One battle frame with the battle screen open, against the same frame without it (the anchor:
// the same world with the screen closed as soon as it opened), headless: update, tasks, tweens
// and destroys only, nothing drawn. Every frame is timed on its own: "p50_us", "p99_us" and
// "worst_us" are microseconds of one frame; "allocs/frame" counts every allocation per frame.
//
// - Level: the shipped level, warm after 10 s, then 3,000 frames of fighting, kills (with
//   their coins, rewards and saves) included.
// - Steady: a wave of 10 that neither dies nor hurts, measured over 240 frames of the first
//   slot's 5 s cooldown (fired just before, through its button with the screen, directly
//   without), so the slot's overlay changes on every frame. The screen adds no allocation to
//   these frames: any difference from the anchor is the screen's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BattleScreen.h"
#include "bench/support/FrameTimes.h"
#include "bench/support/QuietLog.h"
#include "bench/support/SaveFolder.h"
#include "game/ui/ScreenLayouts.h"
#include "tests/support/BattleWorld.h"

namespace {

void Measure(benchmark::State& state, Support::BattleWorld& world, const std::function<void()>& beforeFrame) {
    Bench::FrameTimes times(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        beforeFrame();
        times.Time([&] { world.Step(); });
    }
    times.Report(state);
}

void BM_LevelFrame(benchmark::State& state) {
    const bool screen = state.range(0) != 0;
    Bench::QuietLog quiet;
    Bench::SaveFolder saves;
    Support::BattleWorld world(saves.Path());
    world.Journal().Enabled = false;
    world.Start();
    if (!screen) Bench::CloseBattleScreen(world);
    world.Step(600);
    Measure(state, world, [] {});
    state.SetLabel(screen ? "screen open" : "anchor: no screen");
    quiet.ReportErrors(state);
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrame(benchmark::State& state) {
    const bool screen = state.range(0) != 0;
    Bench::QuietLog quiet;
    Bench::SaveFolder saves;
    Support::BattleWorld world(saves.Path());
    world.Journal().Enabled = false;
    auto configs = Support::BattleWorld::SmallLevel(10);
    for (auto& enemy : configs->Enemies) {
        enemy.HitPoints = 1000000000;
        enemy.Attack = 0;
        enemy.AttackSpeed = 0;
    }
    world.Battle().Bundle = world.BundleWith(configs);
    world.Start();
    if (!screen) Bench::CloseBattleScreen(world);
    const auto ability = world.Player()->Abilities().ReadOnlySlots()[0]->Content().Value();
    Pellmar::UI::AbilitySlotLayout* slot = nullptr;
    if (screen) slot = &world.Scene().FindFirstObjectOfType<Pellmar::UI::AbilityPanelLayout>()->Slots[0].Get();
    const auto fire = [&] {
        if (!ability->IsReady()) return;
        if (slot != nullptr) {
            slot->ActivateButton->OnClick.Raise();
        } else {
            ability->Activate();
        }
    };
    // Scene move and approach, then one cooldown so every path has run once.
    for (int i = 0; i < 60 * 8; ++i) {
        fire();
        world.Step();
    }
    world.RunUntil([&] { return ability->IsReady(); }, 600);
    fire();
    world.Step();
    Measure(state, world, [] {});
    state.SetLabel(screen ? "screen open" : "anchor: no screen");
    quiet.ReportErrors(state);
}
BENCHMARK(BM_SteadyFrame)->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
