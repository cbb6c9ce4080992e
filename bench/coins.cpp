// Frames with 60, 600 and 6,000 coins in flight to the currency counter (the screen's own
// CoinFlights over the real tween service), each coin a copy of the shipped coin (UI/Coin) on a
// screen canvas. Each
// frame asks the tween service for every coin whether it still flies, so the frame must grow with
// the coins, not with their square: "x_previous" is the median frame over the one with a tenth
// of the coins (about 10 for linear work, 100 for quadratic). The update-only run leaves the
// drawing out, so the part the coins' bookkeeping costs shows; the drawn run adds the headless
// renderer (SDL's software renderer, as `pellmar --headless` draws). "p50_us", "p99_us" and
// "worst_us" are microseconds of one frame; "allocs/frame" counts every allocation.
#include <benchmark/benchmark.h>

#include <map>
#include <utility>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FrameTimes.h"
#include "bench/support/QuietLog.h"
#include "engine/core/Random.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Registration.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/CoinFlights.h"
#include "tests/support/GameRuntime.h"

namespace {

constexpr int Frames = 600;
// Long enough that no coin lands while the frames are measured.
constexpr float FlightSeconds = 1000.0f;

// The median frame of the last run of each mode, by coin count, for the ratio.
std::map<std::pair<bool, long>, double> medians;

void BM_CoinsInFlight(benchmark::State& state) {
    const long coins = state.range(0);
    const bool drawn = state.range(1) != 0;
    Bench::QuietLog quiet;
    Support::GameRuntime runtime;
    Engine::UI::RegisterComponents();
    Engine::Resources& resources = runtime.Service<Engine::Resources>();
    if (drawn) {
        Engine::RendererOptions options;
        options.ResourcesRoot = resources.Root();
        runtime.Service<Engine::RenderSystem>().SetRenderer(Engine::CreateHeadlessRenderer(options));
    }
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    Engine::GameObject& cameraObject = scene.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    const auto& camera = cameraObject.AddComponent<Engine::Camera>();
    Engine::GameObject& canvas = scene.CreateObject("Screen");
    canvas.AddComponent<Engine::UI::RectTransform>();
    canvas.AddComponent<Engine::UI::Canvas>();
    Engine::Transform& icon = canvas.CreateChild("Icon").GetTransform();
    icon.SetPosition({60, 1240, 0});
    Engine::GameObject& unit = scene.CreateObject("Enemy");
    unit.GetTransform().SetPosition({1, 1, 0});
    auto& sprite = unit.AddComponent<Engine::SpriteRenderer>();
    sprite.SetSize({2, 2});
    const Engine::GameObject& coin = resources.LoadTemplate("UI/Coin");
    auto& flights = Pellmar::UI::CoinFlights::Of(canvas);
    const Pellmar::UI::CoinFlightParts parts{&coin, &canvas.GetTransform(), &camera, &icon, &sprite};
    Engine::Random random(1);
    while (flights.Flying() < static_cast<std::size_t>(coins)) flights.Emit(parts, FlightSeconds, random);
    // One frame first, so the measured ones have every list at its size.
    runtime.Step(1.0f / 60.0f);

    Bench::FrameTimes times(Frames);
    for (auto _ : state) times.Time([&] { runtime.Step(1.0f / 60.0f); });
    times.Report(state);
    const double median = times.Percentile(0.5);
    state.counters["coins"] = static_cast<double>(flights.Flying());
    if (const auto previous = medians.find({drawn, coins / 10}); previous != medians.end())
        state.counters["x_previous"] = median / previous->second;
    medians[{drawn, coins}] = median;
    state.SetLabel(drawn ? "drawn" : "update only");
    quiet.ReportErrors(state);
}
BENCHMARK(BM_CoinsInFlight)
    ->ArgsProduct({{60, 600, 6000}, {0, 1}})
    ->ArgNames({"coins", "drawn"})
    ->Iterations(Frames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
