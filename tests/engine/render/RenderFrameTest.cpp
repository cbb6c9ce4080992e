/*
 * Renders whole frames with the headless renderer and checks colours in the pixels read back. The
 * fixture sets up a small screen, a camera and a grey background; each test adds sprites or
 * labels, steps the runtime to draw a frame and then samples it. Sampling goes through the
 * camera's own projection, so tests can name world points. A few checks use image coordinates
 * directly, to avoid relying on that projection.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

constexpr Engine::Pixel Red{255, 0, 0, 255};
constexpr Engine::Pixel Blue{0, 0, 255, 255};
constexpr Engine::Pixel Green{0, 255, 0, 255};
// The camera's background of 0.2 per channel: 0.2 * 255 = 51.
constexpr Engine::Pixel Grey{51, 51, 51, 255};

// A 72 x 128 screen; the camera shows 10 units of height, so 12.8 pixels per unit.
struct RenderFrameTest : ::testing::Test {
    // Must stay the first member, because the two references below are initialised from its
    // services.
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    Engine::RenderSystem& render = runtime.Service<Engine::RenderSystem>();
    Engine::Camera* camera = nullptr;

    void SetUp() override {
        Engine::RendererOptions options;
        options.Width = 72;
        options.Height = 128;
        // The test textures lie in a data folder next to this source file, while the font comes
        // from the resources directory set by the build.
        options.ResourcesRoot = (std::filesystem::path(__FILE__).parent_path() / "data").string();
        options.FontPath = std::string(PELLMAR_RESOURCES_DIR) + "/Fonts/DejaVuSans.ttf";
        render.SetRenderer(Engine::CreateHeadlessRenderer(options));
        camera = &scene.CreateObject("Camera").AddComponent<Engine::Camera>();
        camera->OrthographicSize = 5.0f;
        camera->BackgroundColor = {0.2f, 0.2f, 0.2f, 1.0f};
        // Standing at z -10 puts the sprites at z 0 in front of the camera.
        camera->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    }

    Engine::SpriteRenderer& AddSprite(const char* name, Engine::Vector3 position, float size, int order) {
        Engine::GameObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        auto& sprite = object.AddComponent<Engine::SpriteRenderer>();
        sprite.SetSprite("quadrants.png");
        sprite.SetSize({size, size});
        sprite.SetSortingOrder(order);
        return sprite;
    }

    // Renderer pixel of a world point (rows from the top).
    Engine::Pixel At(Engine::Vector3 world) {
        const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
        // Screen y counts from the bottom and image rows from the top, hence 127 minus y. World
        // (2, 1.5) is at screen y 64 + 1.5 * 12.8 = 83.2, which is row 127 - 83 = 44.
        return render.Renderer()->ReadPixels().At(static_cast<int>(screen.X), 127 - static_cast<int>(screen.Y));
    }
};

TEST_F(RenderFrameTest, SpriteShowsWhereTheCameraPutsIt) {
    // 4 x 4 texture: a green top row, red left and blue right halves below it.
    AddSprite("Sprite", {2.0f, 3.0f, 0.0f}, 2.5f, 0);
    runtime.Step(0.25f);
    EXPECT_EQ(render.FramesDrawn(), 1u);
    // The sprite is 2.5 units wide, so each of its four texels covers 0.625. Offsets of 0.6 stay
    // within the inner texels, 1.0 falls in the top row (0.625 to 1.25 above the centre), and 1.5
    // is past the edge at 1.25.
    EXPECT_EQ(At({2.0f - 0.6f, 3.0f - 0.6f, 0.0f}), Red);
    EXPECT_EQ(At({2.0f + 0.6f, 3.0f - 0.6f, 0.0f}), Blue);
    EXPECT_EQ(At({2.0f + 0.6f, 3.0f + 1.0f, 0.0f}), Green);  // its top row is up in the world
    EXPECT_EQ(At({2.0f, 3.0f - 1.5f, 0.0f}), Grey);           // just below it: background
    EXPECT_EQ(At({-2.0f, -3.0f, 0.0f}), Grey);

    // The camera follows: move it and the sprite moves the other way on screen.
    camera->GetTransform().SetPosition({2.0f, 3.0f, -10.0f});
    runtime.Step(0.25f);
    // The sprite is now centred on the screen at (36, 64). Five pixels are about 0.39 units, and
    // adding to the row goes down, into the red and blue halves.
    EXPECT_EQ(render.Renderer()->ReadPixels().At(36 - 5, 64 + 5), Red);
    EXPECT_EQ(render.Renderer()->ReadPixels().At(36 + 5, 64 + 5), Blue);
}

TEST_F(RenderFrameTest, SortingOrderVisibilityAndMaterialsDecideWhatShows) {
    auto& low = AddSprite("Low", {0.0f, 0.0f, 0.0f}, 4.0f, 5);
    auto& high = AddSprite("High", {0.0f, 0.0f, 0.0f}, 2.0f, 1);
    // Both sprites use the same texture, so the flip is what tells them apart: at the sampled
    // point Low is red and High is blue.
    high.SetFlipX(true);  // blue on the left
    runtime.Step(0.25f);
    EXPECT_EQ(At({-0.5f, -0.5f, 0.0f}), Red);  // the larger sprite has the higher order: it covers the smaller one

    high.SetSortingOrder(9);
    runtime.Step(0.25f);
    EXPECT_EQ(At({-0.5f, -0.5f, 0.0f}), Blue);

    // With High hidden, the sample shows Low and its material alone.
    high.GetGameObject().SetActive(false);
    low.SetMaterial(Engine::Material::Highlight());
    runtime.Step(0.25f);
    const Engine::Pixel flashed = At({-0.5f, -0.5f, 0.0f});
    EXPECT_EQ(flashed.R, 255);
    // The plain texel has no green at all, so this much of it can only come from the highlight.
    EXPECT_GT(flashed.G, 150);  // pushed towards white

    // Disabling the component hides the sprite although its object stays active.
    low.SetEnabled(false);
    runtime.Step(0.25f);
    EXPECT_EQ(At({-0.5f, -0.5f, 0.0f}), Grey);
}

TEST_F(RenderFrameTest, WorldAndScreenLabelsDrawText) {
    Engine::GameObject& world = scene.CreateObject("World");
    world.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    auto& label = world.AddComponent<Engine::TextLabel>();
    label.SetText("88");
    label.SetFontSize(1.5f);
    label.SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    Engine::GameObject& hud = scene.CreateObject("Hud");
    hud.GetTransform().SetPosition({10.0f, 10.0f, 0.0f});  // screen pixels from the bottom-left
    auto& counter = hud.AddComponent<Engine::TextLabel>();
    counter.SetText("8");
    counter.SetScreenSpace(true);
    counter.SetFontSize(12.0f);
    counter.SetAlignment(Engine::HorizontalAlign::Left);
    counter.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    runtime.Step(0.25f);
    const Engine::Image frame = render.Renderer()->ReadPixels();
    int green = 0;
    int red = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const Engine::Pixel p = frame.At(x, y);
            // The limits count only strongly coloured pixels and leave out the grey background and
            // faint edges blended with it.
            if (p.G > 200 && p.R < 100) {
                ++green;
                // World y 2 is 2 * 12.8 = 25.6 pixels above the middle row 64; the tolerance
                // leaves room for the height of the digits.
                EXPECT_NEAR(y, 64 - 25.6, 12) << "world label row";
            }
            if (p.R > 200 && p.G < 100) {
                ++red;
                // A left-aligned label starts at its position, so no red may appear left of column
                // 10.
                EXPECT_GE(x, 10);
                EXPECT_NEAR(y, 128 - 10, 9) << "screen label row";
            }
        }
    }
    // The checks inside the loop would pass on a frame without any text, so these minimum counts
    // are needed.
    EXPECT_GT(green, 10);
    EXPECT_GT(red, 5);
}

TEST_F(RenderFrameTest, NothingIsDrawnWithoutAnActiveCamera) {
    AddSprite("Sprite", {0.0f, 0.0f, 0.0f}, 4.0f, 0);
    camera->SetEnabled(false);
    runtime.Step(0.25f);
    // Without a camera the frame is opaque black: neither the sprite nor the camera's grey
    // background is painted.
    EXPECT_EQ(render.Renderer()->ReadPixels().At(36, 64), (Engine::Pixel{0, 0, 0, 255}));
}

}  // namespace
