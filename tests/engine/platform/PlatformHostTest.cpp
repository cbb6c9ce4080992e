/*
 * Runs a headless engine host in the test process and checks the screenshot path from option
 * parsing to the file on disk. Each run fills a temporary folder or leaves it empty, makes it the
 * resource root, attaches a PlatformHost to the Host and then calls Run. The renderer's pixels and
 * the exit code are read afterwards, so Run has to come before WriteScreenshot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/PlatformHost.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "support/TempFolder.h"

namespace {

TEST(PlatformHost, ScreenshotOptionNeedsAFile) {
    const char* good[] = {"pellmar", "--headless", "--screenshot", "shot.png"};
    EXPECT_EQ(Engine::ParseHostOptions(4, good).Screenshot, "shot.png");
    // A count of 2 hides the last two arguments from the parser, so the same array also covers a
    // run without the option.
    EXPECT_TRUE(Engine::ParseHostOptions(2, good).Screenshot.empty());
    const char* missing[] = {"pellmar", "--screenshot"};
    EXPECT_THROW(Engine::ParseHostOptions(2, missing), Engine::Exception);
    const char* empty[] = {"pellmar", "--screenshot", ""};
    // An empty file name is refused just like a missing one, so it can't pass for "no screenshot
    // wanted".
    EXPECT_THROW(Engine::ParseHostOptions(3, empty), Engine::Exception);
}

TEST(PlatformHost, HeadlessRunDrawsEveryFrameAndWritesTheLast) {
    Support::TempFolder folder;
    folder.Write("Scenes/Shot.json", R"({"objects": [
        {"name": "Camera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Engine.Camera", "fields": {"BackgroundColor": "#336699"}}]},
        {"name": "Dot", "transform": {"position": [2, 0, 0]},
         "components": [{"type": "Engine.SpriteRenderer", "fields": {"Sprite": "Sprites/dot.svg", "Size": [1, 1]}}]}]})");
    folder.Write(
        "Sprites/dot.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#ff0000"/></svg>)");
    Engine::HostOptions options;
    options.Headless = true;
    options.Frames = 4;
    options.FirstScene = "Scenes/Shot";
    options.Screenshot = (std::filesystem::path(folder.Path()) / "shot.png").string();
    Engine::Host host(options);
    // The scene and sprite names are relative, so the root must be set before Run loads the first
    // scene.
    host.GetRuntime().Service<Engine::Resources>().SetRoot(folder.Path());
    Engine::WindowOptions window;
    window.Renderer.Width = 90;
    window.Renderer.Height = 160;
    Engine::PlatformHost platform(host, window);
    EXPECT_EQ(host.Run(), 0);
    auto& render = host.GetRuntime().Service<Engine::RenderSystem>();
    EXPECT_EQ(render.FramesDrawn(), 4u);
    const Engine::Image frame = render.Renderer()->ReadPixels();
    // The middle of 90 x 160 is (45, 80). The sprite is 16 px wide around x = 77, covering about
    // 69 to 85, so the middle still shows the camera's #336699.
    EXPECT_EQ(frame.At(45, 80), (Engine::Pixel{0x33, 0x66, 0x99, 255}));
    // The sprite from the scene's own folder, 2 units right of the centre at 16 px a unit.
    EXPECT_EQ(frame.At(45 + 32, 80), (Engine::Pixel{255, 0, 0, 255}));
    platform.WriteScreenshot();
    EXPECT_GT(std::filesystem::file_size(options.Screenshot), 0u);
}

TEST(PlatformHost, ScreenshotWithoutAFrameFails) {
    Engine::Log::Capture log;
    Support::TempFolder folder;
    Engine::HostOptions options;
    options.Headless = true;
    options.FirstScene = "Scenes/Missing";
    options.Screenshot = (std::filesystem::path(folder.Path()) / "shot.png").string();
    Engine::Host host(options);
    host.GetRuntime().Service<Engine::Resources>().SetRoot(folder.Path());
    Engine::PlatformHost platform(host);
    // The scene doesn't exist, so the run ends with code 1 before a frame is drawn.
    // WriteScreenshot must then throw and leave no file behind.
    EXPECT_EQ(host.Run(), 1);
    EXPECT_THROW(platform.WriteScreenshot(), Engine::Exception);
    EXPECT_FALSE(std::filesystem::exists(options.Screenshot));
}

}  // namespace
