#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Registration.h"

namespace {

const std::string DataFolder = (std::filesystem::path(__FILE__).parent_path() / "data").string();

// Renders the widgets test screen (tests/engine/ui/data/WidgetsScreen.json: every widget kind
// on two screen canvases and one world-space canvas) headless, and probes its pixels.
// UI_WIDGETS_PNG=<file> also keeps the frame as a PNG (docs/ui-widgets.png).
class UIWidgetsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::UI::RegisterComponents();
        Engine::RendererOptions options;
        options.ResourcesRoot = DataFolder;
        options.FontPath = std::string(PELLMAR_RESOURCES_DIR) + "/Fonts/DejaVuSans.ttf";
        Render.SetRenderer(Engine::CreateHeadlessRenderer(options));
        Resources.SetRoot(DataFolder);

        Engine::GameObject& cameraObject = Scene.CreateObject("Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        camera.BackgroundColor = {0.09f, 0.10f, 0.12f, 1.0f};
        Scene.Instantiate(Resources.LoadTemplate("WidgetsScreen"));
        Runtime.Step(1.0f / 60.0f);
        Frame = Render.Renderer()->ReadPixels();
    }

    // The pixel at a screen point (origin bottom-left, y up).
    Engine::Pixel At(int x, int yUp) const { return Frame.At(x, Frame.Height() - 1 - yUp); }

    int CountIn(int x0, int y0, int x1, int y1, bool (*match)(Engine::Pixel)) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += match(At(x, y)) ? 1 : 0;
        }
        return count;
    }

    Engine::Runtime Runtime;
    Engine::RenderSystem& Render = Runtime.Service<Engine::RenderSystem>();
    Engine::Resources& Resources = Runtime.Service<Engine::Resources>();
    Engine::Scene& Scene = Runtime.Service<Engine::Scene>();
    Engine::Image Frame;
};

::testing::AssertionResult Near(Engine::Pixel actual, Engine::Pixel expected, int tolerance = 6) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.R, expected.R) && close(actual.G, expected.G) && close(actual.B, expected.B)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << int(actual.R) << ", " << int(actual.G) << ", " << int(actual.B)
                                         << ") is not near (" << int(expected.R) << ", " << int(expected.G) << ", "
                                         << int(expected.B) << ")";
}

int Brightness(Engine::Pixel p) { return p.R + p.G + p.B; }

TEST_F(UIWidgetsScreen, DrawsEveryWidgetKind) {
    ASSERT_EQ(Frame.Width(), 720);
    ASSERT_EQ(Frame.Height(), 1280);

    // Buttons: the one that is not interactable is greyed.
    const Engine::Pixel enabled = At(50, 1010);
    EXPECT_TRUE(Near(enabled, {63, 127, 191, 255}));
    const Engine::Pixel disabled = At(390, 1010);
    EXPECT_LT(disabled.B + 40, enabled.B);
    EXPECT_LT(disabled.G + 30, enabled.G);

    // Cooldown overlay filled from the bottom to 0.6 over the icon.
    EXPECT_TRUE(Near(At(60, 950), {92, 107, 192, 255}));
    EXPECT_LT(Brightness(At(60, 830)) + 150, Brightness(At(60, 950)));

    // Bar filled from the left to 0.3 (up to x 358), slider at 0.7 (up to x 542).
    EXPECT_TRUE(Near(At(300, 920), {255, 179, 0, 255}));
    EXPECT_TRUE(Near(At(500, 920), {38, 50, 56, 255}));
    EXPECT_TRUE(Near(At(500, 850), {67, 160, 71, 255}));
    EXPECT_TRUE(Near(At(600, 850), {142, 36, 36, 255}));

    // White panel under a canvas group of opacity 0.4.
    EXPECT_TRUE(Near(At(50, 745), {116, 117, 120, 255}, 10));

    // Six rows laid out from the top of the list, 72 tall with 16 between them.
    for (int i = 0; i < 6; ++i) {
        const int top = 660 - i * 88;
        EXPECT_TRUE(Near(At(400, top - 36), {55, 71, 79, 255})) << "row " << i;
        if (i > 0) {
            EXPECT_TRUE(Near(At(400, top + 8), {23, 26, 31, 255})) << "gap above row " << i;
        }
    }

    // The canvas of sort order 10 draws over the first row.
    EXPECT_TRUE(Near(At(655, 600), {106, 27, 154, 255}));

    // The world-space health bar (0.4) under the camera: 384 x 38 pixels centred at (360, 64).
    EXPECT_TRUE(Near(At(250, 64), {67, 160, 71, 255}));
    EXPECT_TRUE(Near(At(450, 64), {142, 36, 36, 255}));

    // Title: white and gold text, and the coin sprite inline (its dark gold ring).
    EXPECT_GT(CountIn(0, 1150, 720, 1280, [](Engine::Pixel p) { return p.R > 220 && p.G > 220 && p.B > 220; }), 200);
    EXPECT_GT(CountIn(0, 1150, 720, 1280, [](Engine::Pixel p) { return p.R > 150 && p.R < 210 && p.B < 40; }), 40);

    const char* keep = std::getenv("UI_WIDGETS_PNG");
    const std::string path = keep != nullptr ? keep : ::testing::TempDir() + "ui-widgets.png";
    Render.Renderer()->SavePng(path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
