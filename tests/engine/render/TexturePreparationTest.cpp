/*
 * Checks that textures are prepared at the pixel size they will be drawn at, and before they are
 * needed. A recording renderer stands in for a real one and logs loads, preparations and drawn
 * quads by path. The fixture writes a template and a skeleton to a temporary folder, points the
 * resources there and sets up a camera. The tests then step the runtime and compare the logs,
 * first for a sprite in the scene and then for a template that is loaded before any copy exists.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/IRenderer.h"
#include "engine/render/PresentationComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/TempFolder.h"

namespace {

// Records which textures were loaded and readied, and at what size, frame by frame.
class RecordingRenderer final : public Engine::IRenderer {
public:
    struct Prepared {
        std::string Path;
        float Width;
        float Height;
        // Sizes are compared exactly; this works because the expected ones are products of 128 and
        // fractions that floats hold exactly.
        bool operator==(const Prepared&) const = default;
    };

    int Width() const override { return 720; }
    int Height() const override { return 1280; }
    Engine::TextureHandle LoadTexture(std::string_view path) override {
        _paths.emplace_back(path);
        Loaded.emplace_back(path);
        // The id is the number of paths so far, so the first texture gets 1 and lookups subtract
        // one. Loading the same path again would give a new id and a second entry in Loaded, which
        // makes repeated loads visible.
        return {static_cast<std::uint32_t>(_paths.size())};
    }
    // A fixed natural size that matches none of the expected sizes, so a preparation that used it
    // would be noticed.
    Engine::TextureSize GetTextureSize(Engine::TextureHandle) const override { return {50, 50}; }
    void PrepareTexture(Engine::TextureHandle texture, float width, float height) override {
        Readied.push_back({_paths[texture.Id - 1], width, height});
    }
    void BeginFrame(Engine::Color) override {}
    void DrawQuad(const Engine::QuadCommand& quad) override {
        // Quads without a texture have no path to look up and are left out of the log.
        if (quad.Texture.Valid()) Drawn.push_back(_paths[quad.Texture.Id - 1]);
    }
    void DrawText(const Engine::TextCommand&) override {}
    void EndFrame() override {}
    Engine::TextSize MeasureText(std::string_view, float) override { return {}; }
    Engine::Image ReadPixels() override { return {}; }
    void SavePng(const std::string&) override {}

    std::vector<std::string> Loaded;
    std::vector<Prepared> Readied;
    std::vector<std::string> Drawn;

private:
    std::vector<std::string> _paths;
};

// A boss-like template: a scaled body, an animated flash with a set size and a skeleton.
constexpr const char* bossTemplate = R"({"name": "Boss", "components": [], "children": [
  {"name": "Body", "transform": {"scale": [2, 2, 1]},
   "components": [{"type": "Engine.SpriteRenderer", "fields": {"Sprite": "body.svg", "Size": [1, 1.5]}}]},
  {"name": "Flash", "components": [
    {"type": "Engine.SpriteRenderer", "fields": {"Size": [0.5, 0.5]}},
    {"type": "Engine.Animator", "fields": {"States": [{"Name": "Shot", "Frames": ["flash0.svg", "flash1.svg"]}]}}]},
  {"name": "Skeleton", "components": [{"type": "Engine.SkeletonAnimation", "fields": {"Data": "Skeletons/Arm.json"}}]}
]})";

constexpr const char* armSkeleton = R"({"bones": [{"name": "root"}],
  "parts": [{"name": "hand", "bone": "root", "sprite": "hand.svg", "width": 0.25, "height": 0.5}]})";

// 1280 px showing 10 units: 128 px per unit.
struct TexturePreparation : ::testing::Test {
    // Declared before the runtime, so the folder is destroyed after it.
    Support::TempFolder folder;
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    Engine::RenderSystem& render = runtime.Service<Engine::RenderSystem>();
    RecordingRenderer* renderer = nullptr;

    void SetUp() override {
        // The templates name their components by type string, so the types are registered before
        // any template is loaded.
        Engine::RegisterPresentationComponents();
        folder.Write("Units/Boss.json", bossTemplate);
        folder.Write("Skeletons/Arm.json", armSkeleton);
        runtime.Service<Engine::Resources>().SetRoot(folder.Path());
        auto recording = std::make_unique<RecordingRenderer>();
        // The pointer is taken before ownership moves to the render system; it is valid only while
        // that system keeps this renderer.
        renderer = recording.get();
        render.SetRenderer(std::move(recording));
        auto& camera = scene.CreateObject("Camera").AddComponent<Engine::Camera>();
        camera.OrthographicSize = 5.0f;
        camera.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    }
};

TEST_F(TexturePreparation, TheSceneIsReadiedBeforeItsFirstFrameIsDrawn) {
    auto& sprite = scene.CreateObject("Hero").AddComponent<Engine::SpriteRenderer>();
    sprite.SetSprite("hero.svg");
    sprite.SetSize({1.0f, 2.0f});
    runtime.Step(1.0f / 60.0f);
    // 1 x 2 units at 128 px per unit. The same single step has to prepare the texture and draw it.
    EXPECT_EQ(renderer->Readied, (std::vector<RecordingRenderer::Prepared>{{"hero.svg", 128.0f, 256.0f}}));
    EXPECT_EQ(renderer->Drawn, (std::vector<std::string>{"hero.svg"}));
}

TEST_F(TexturePreparation, TemplatesAreReadiedOnceWhenLoadedNotWhenTheirCopiesFirstDraw) {
    // A step with no sprites gets the first frame over, so what is readied later is due to the
    // template and not to the scene's first preparation.
    runtime.Step(1.0f / 60.0f);
    runtime.Service<Engine::Resources>().LoadTemplate("Units/Boss");
    runtime.Step(1.0f / 60.0f);
    using Prepared = RecordingRenderer::Prepared;
    std::map<std::string, Prepared> readied;
    // emplace keeps only the first entry for a path, so a texture readied twice would leave the
    // map smaller than the log.
    for (const Prepared& prepared : renderer->Readied) readied.emplace(prepared.Path, prepared);
    EXPECT_EQ(readied.size(), renderer->Readied.size()) << "each texture readied once";
    // The body's size of 1 x 1.5 is doubled by its scale to 2 x 3 units, giving 256 x 384 pixels.
    EXPECT_EQ(readied["body.svg"], (Prepared{"body.svg", 256.0f, 384.0f}));
    // The frames are named only by the animator; their size comes from the sprite renderer on the
    // same object, 0.5 * 128 = 64.
    EXPECT_EQ(readied["flash0.svg"], (Prepared{"flash0.svg", 64.0f, 64.0f}));
    EXPECT_EQ(readied["flash1.svg"], (Prepared{"flash1.svg", 64.0f, 64.0f}));
    // The hand's size comes from the skeleton file: 0.25 * 128 = 32 and 0.5 * 128 = 64.
    EXPECT_EQ(readied["hand.svg"], (Prepared{"hand.svg", 32.0f, 64.0f}));
    EXPECT_TRUE(renderer->Drawn.empty()) << "nothing of the template is in the scene";

    // A copy draws from what was readied: nothing is loaded or readied again.
    const std::size_t loaded = renderer->Loaded.size();
    // Both counts are taken before the copy is made, to be compared after it has been drawn.
    const std::size_t prepared = renderer->Readied.size();
    Engine::Instantiate(runtime.Service<Engine::Resources>().LoadTemplate("Units/Boss"));
    runtime.Step(1.0f / 60.0f);
    runtime.Step(1.0f / 60.0f);
    // Shows that the copy was really drawn; without this, the unchanged counts below would prove
    // nothing.
    EXPECT_FALSE(renderer->Drawn.empty());
    EXPECT_EQ(renderer->Loaded.size(), loaded);
    EXPECT_EQ(renderer->Readied.size(), prepared);
}

}  // namespace
