#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/QuietLog.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

using namespace Engine;

// One frame of the headless back end, with the allocations it makes once warm at the game's 720 x 1280 screen: `sprites` sprites of
// about 64 px (a quarter of them turned) and `labels` world text labels, through the camera.
void DrawFrame(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    const int labels = static_cast<int>(state.range(1));
    const bool rotate = state.range(2) != 0;
    Runtime runtime;
    Scene& scene = runtime.Service<Scene>();
    RenderSystem& render = runtime.Service<RenderSystem>();
    RendererOptions options;
    options.ResourcesRoot =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/engine/render/data").string();
    options.FontPath = std::string(PELLMAR_RESOURCES_DIR) + "/Fonts/DejaVuSans.ttf";
    render.SetRenderer(CreateHeadlessRenderer(options));
    auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    camera.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});

    Random random(42);
    const auto within = [&](float half) { return (random.Value() * 2.0f - 1.0f) * half; };
    for (int i = 0; i < sprites; ++i) {
        GameObject& object = scene.CreateObject("Sprite");
        object.GetTransform().SetPosition({within(2.8f), within(5.0f), 0.0f});
        if (rotate && i % 4 == 0) object.GetTransform().SetLocalRotation(within(180.0f));
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.SetSprite("quadrants.png");
        sprite.SetSize({0.5f, 0.5f});
        sprite.SetSortingOrder(i % 7);
    }
    for (int i = 0; i < labels; ++i) {
        GameObject& object = scene.CreateObject("Label");
        object.GetTransform().SetPosition({within(2.5f), within(5.0f), 0.0f});
        auto& label = object.AddComponent<TextLabel>();
        label.SetText("Enemy " + std::to_string(i) + " 120/150");
        label.SetFontSize(0.2f);
        label.SetSortingOrder(10);
    }
    render.RenderFrame();  // loads the texture and the glyphs once
    const std::size_t allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) render.RenderFrame();
    state.counters["allocs/frame"] =
        static_cast<double>(Bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["sprites"] = sprites;
    state.counters["labels"] = labels;
}

BENCHMARK(DrawFrame)
    ->Args({500, 50, 1})
    ->Args({500, 50, 0})
    ->Args({500, 0, 1})
    ->Args({0, 50, 0})
    ->Unit(benchmark::kMillisecond);

// What the first draw of an SVG sprite costs, split: reading the file into shapes (drawn at
// 1 x 1 px, which is nearly all parsing) against rasterising it at the size it is drawn at
// (parsing again included), readied ahead and drawn in one frame. The boss's sprites at their drawn size through the level's camera
// (128 px per unit); `per_sprite` is the time per sprite. A fresh renderer per iteration, so
// nothing is kept from one to the next; only the readying is timed.
struct BossSprite {
    const char* Path;
    float Width;
    float Height;
};
constexpr BossSprite bossSprites[] = {
    {"Sprites/Boss/Arm.svg", 58, 132},   {"Sprites/Boss/Leg.svg", 64, 104},    {"Sprites/Boss/Torso.svg", 205, 225},
    {"Sprites/Boss/Head.svg", 141, 141}, {"Sprites/Boss/Hammer.svg", 77, 154}, {"Sprites/Boss/BodyBox.svg", 205, 307},
};

void ReadyBossSprites(benchmark::State& state, bool drawnSize) {
    Bench::QuietLog quiet;
    double seconds = 0.0;
    RendererOptions options;
    options.ResourcesRoot = PELLMAR_RESOURCES_DIR;
    for (auto _ : state) {
        auto renderer = CreateHeadlessRenderer(options);
        std::vector<TextureHandle> textures;
        for (const BossSprite& sprite : bossSprites) textures.push_back(renderer->LoadTexture(sprite.Path));
        const auto start = std::chrono::steady_clock::now();
        // Readied ahead (on the rasteriser's workers), then drawn once, which waits for them.
        renderer->BeginFrame(Color::Black());
        for (std::size_t i = 0; i < textures.size(); ++i) {
            const float width = drawnSize ? bossSprites[i].Width : 1.0f;
            const float height = drawnSize ? bossSprites[i].Height : 1.0f;
            renderer->PrepareTexture(textures[i], width, height);
            QuadCommand quad;
            quad.CenterX = 360.0f;
            quad.CenterY = 640.0f;
            quad.Width = width;
            quad.Height = height;
            quad.Texture = textures[i];
            renderer->DrawQuad(quad);
        }
        renderer->EndFrame();
        const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += taken;
        state.SetIterationTime(taken);
    }
    const double sprites = static_cast<double>(state.iterations()) * std::size(bossSprites);
    state.counters["per_sprite_us"] = seconds * 1e6 / sprites;
    quiet.ReportErrors(state);
}

void BM_BossSvgParse(benchmark::State& state) { ReadyBossSprites(state, false); }
void BM_BossSvgParseAndRasterise(benchmark::State& state) { ReadyBossSprites(state, true); }
BENCHMARK(BM_BossSvgParse)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BossSvgParseAndRasterise)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
