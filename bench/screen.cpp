// One battle frame with the battle screen open, against the same frame without it (the anchor:
// the same game with the screen closed as soon as it opened), in one run. Every frame is timed
// on its own: "p50_us", "p99_us" and "worst_us" are microseconds of one frame; "allocs/frame"
// counts every allocation per frame; "x_anchor_p50" and "x_anchor_p99" are the screen's frame
// over the anchor's.
//
// - Drawn: what the player sees, the whole game as `pellmar --headless` runs it (its own start-up,
//   the game's UI service and stage, SDL's software renderer drawing every frame), seeded. The
//   first lap (every texture's first draw, the pools filling) and two laps after the warm ones
//   are reported apart. A lap ends when its boss leaves the field.
//
// The others measure the update alone (update, tasks, tweens and destroys, nothing drawn), over
// the battle world of the tests (tests/support/BattleWorld.h):
//
// - Level: the shipped level, its first lap apart from two laps after the warm ones, kills (with
//   their coins, rewards and saves) included.
// - Steady: a wave of 10 that neither dies nor hurts, measured over 240 frames of the first
//   slot's 5 s cooldown (fired just before, through its button with the screen, directly
//   without), so the slot's overlay changes on every frame. The screen adds no allocation to
//   these frames: any difference from the anchor is the screen's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BattleScreen.h"
#include "bench/support/FrameTimes.h"
#include "bench/support/Laps.h"
#include "bench/support/QuietLog.h"
#include "bench/support/SaveFolder.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/di/DiContainer.h"
#include "engine/platform/PlatformHost.h"
#include "engine/scene/Scene.h"
#include "framework/ui/IUIService.h"
#include "game/ui/ScreenLayouts.h"
#include "tests/support/BattleWorld.h"
#include "tests/support/HeadlessGame.h"

namespace {

// The anchor's figures, for the screen's run after it: p50 and p99 by benchmark name.
std::map<std::string, std::pair<double, double>> anchors;

// Reports the screen's frame over the anchor's (the run with `screen` false, made just before).
void CompareWithAnchor(benchmark::State& state, const std::string& name, bool screen, const Bench::FrameTimes& frames) {
    const double p50 = frames.Percentile(0.50);
    const double p99 = frames.Percentile(0.99);
    if (!screen) {
        anchors[name] = {p50, p99};
        return;
    }
    const auto anchor = anchors.find(name);
    if (anchor == anchors.end()) return;
    state.counters["x_anchor_p50"] = p50 / anchor->second.first;
    state.counters["x_anchor_p99"] = p99 / anchor->second.second;
}

constexpr std::size_t MostFrames = 60 * 60 * 5;

// The lap benchmarks run the anchor first (screen closed), then the screen open, each over its
// first lap and over later laps: one whole run each, timed by the frames themselves.
void ScreenAndLaps(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgsProduct({{0, 1}, {1, 0}})
        ->ArgNames({"screen", "first_lap"})
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
constexpr int Seed = 1;

void BM_DrawnFrame(benchmark::State& state) {
    const bool screen = state.range(0) != 0;
    const bool first = state.range(1) != 0;
    Bench::QuietLog quiet;
    Bench::SaveFolder saves;
    Bench::FrameTimes frames(MostFrames);
    // The lap being played: 0 is the first, measured alone; the later ones are measured after
    // the warm laps (the first among them), as in Bench::TimeLaps.
    int lap = 0;
    const int firstMeasured = first ? 0 : Bench::WarmLaps;
    const int laps = first ? 1 : 2;
    for (auto _ : state) {
        Support::HeadlessGame game(saves.Path(), -1, {}, Seed);
        Engine::Host& host = game.Host();
        Engine::Scene& scene = game.Runtime().Service<Engine::Scene>();
        const auto measuring = [&] { return lap >= firstMeasured && lap < firstMeasured + laps; };
        // Before the platform's own, so the frame's whole work is timed.
        host.AddBeforeFrame([&] {
            if (measuring()) frames.Begin();
        });
        Engine::PlatformHost platform(host);
        bool bossShown = false;
        host.AddAfterFrame([&] {
            if (measuring()) frames.End();
            if (!screen) {
                // The battle opens its screen again with every battle.
                auto* layout = scene.FindFirstObjectOfType<Pellmar::UI::BattleScreenLayout>();
                if (layout != nullptr)
                    Engine::DiContainer::Project().Resolve<Orvelt::UISystem::IUIService>()->CloseAll();
            }
            // A lap ends when its boss leaves the field.
            const bool shown = scene.FindFirstObjectOfType<Engine::SkeletonAnimation>() != nullptr;
            if (bossShown && !shown) ++lap;
            bossShown = shown;
            if (lap >= firstMeasured + laps || frames.Full()) host.RequestQuit();
        });
        if (host.Run() != 0) state.SkipWithError("the game failed");
        state.SetIterationTime(frames.Total() / 1e6);
    }
    frames.Report(state);
    CompareWithAnchor(state, first ? "drawn first lap" : "drawn", screen, frames);
    state.counters["laps"] = laps;
    state.SetLabel(std::string(screen ? "screen open" : "anchor: screen closed") +
                   (first ? ", first lap" : ", later laps"));
    quiet.ReportErrors(state);
}
BENCHMARK(BM_DrawnFrame)->Apply(ScreenAndLaps);

void BM_LevelFrame(benchmark::State& state) {
    const bool screen = state.range(0) != 0;
    const bool first = state.range(1) != 0;
    Bench::QuietLog quiet;
    Bench::SaveFolder saves;
    Support::BattleWorld world(saves.Path());
    world.Journal().Enabled = false;
    world.Start();
    if (!screen) Bench::CloseBattleScreen(world);
    Bench::FrameTimes frames(MostFrames);
    for (auto _ : state) {
        Bench::TimeLaps(world, frames, first, first ? 1 : 2, [] {});
        state.SetIterationTime(frames.Total() / 1e6);
    }
    frames.Report(state);
    CompareWithAnchor(state, first ? "level first lap" : "level", screen, frames);
    state.SetLabel(std::string(screen ? "screen open" : "anchor: no screen") +
                   (first ? ", first lap" : ", later laps"));
    quiet.ReportErrors(state);
}
BENCHMARK(BM_LevelFrame)->Apply(ScreenAndLaps);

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
            slot->ActivateButton->OnPointerClick(Engine::UI::PointerEventData{});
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
    Bench::FrameTimes times(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) times.Time([&] { world.Step(); });
    times.Report(state);
    CompareWithAnchor(state, "steady", screen, times);
    state.SetLabel(screen ? "screen open" : "anchor: no screen");
    quiet.ReportErrors(state);
}
BENCHMARK(BM_SteadyFrame)->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
