/*
 * Opens real SDL windows through the engine and checks how they are fitted to the display, what is
 * logged when an icon fails to load, and which window class variables are set in the environment.
 * The window tests share a fixture that holds SDL's video subsystem, and they follow one order:
 * OpenWindow makes a hidden window, then ShowFitted places and shows it. The last test opens no
 * window and works only on the process environment.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/GameWindow.h"
#include "support/ScopedEnv.h"

namespace {

// SDL's video for one test; CTest picks the dummy driver, which opens invisible windows and
// cannot tell a window's frame. Skipped where no video starts at all.
class GameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        _video = true;
    }
    // GoogleTest runs TearDown even after SetUp skipped, and SDL counts its subsystem inits, so
    // only an init that succeeded may be paired with a quit.
    void TearDown() override {
        if (_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    bool _video = false;
};

TEST_F(GameWindow, WithoutAnAnswerOnItsFrameTheWindowKeepsRoomForOne) {
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    Engine::WindowOptions options;
    // Taller than any display, so the room left decides the size.
    options.WindowWidth = 450;
    options.WindowHeight = 8000;
    const Engine::WindowHandle window = Engine::OpenWindow(options);
    EXPECT_NE(SDL_GetWindowFlags(window.get()) & SDL_WINDOW_HIDDEN, 0u);
    Engine::ShowFitted(window.get(), options);
    const Engine::ScreenRect expected =
        Engine::FitWindow({usable.x, usable.y, usable.w, usable.h}, Engine::UnknownFrameMargin, 450, 8000);
    Engine::ScreenRect opened;
    // SDL reports the area inside the frame, which is why the margins are added by hand in the
    // checks below.
    SDL_GetWindowPosition(window.get(), &opened.X, &opened.Y);
    SDL_GetWindowSize(window.get(), &opened.Width, &opened.Height);
    EXPECT_EQ(opened, expected);
    // The expected rectangle comes from FitWindow itself, so these two bounds check separately
    // that the frame's top and bottom stay within the usable area.
    EXPECT_LE(opened.Y + opened.Height + Engine::UnknownFrameMargin.Bottom, usable.y + usable.h);
    EXPECT_GE(opened.Y - Engine::UnknownFrameMargin.Top, usable.y);
    EXPECT_NE(SDL_GetWindowFlags(window.get()) & SDL_WINDOW_SHOWN, 0u);
}

TEST_F(GameWindow, OpensWithItsIconOrSaysWhyItHasNone) {
    struct Case {
        const char* icon;
        const char* warning;  // empty: none
    };
    const Case cases[] = {
        {"", ""},
        {"Icon/Pellmar.png", ""},
        {"Icon/Missing.png", "The window has no icon: could not load \"" PELLMAR_RESOURCES_DIR "/Icon/Missing.png\""},
        {"Fonts/DejaVuSans-LICENSE.txt", "The window has no icon: could not load"},
    };
    for (const Case& c : cases) {
        Engine::WindowOptions options;
        options.Icon = c.icon;
        options.Renderer.ResourcesRoot = PELLMAR_RESOURCES_DIR;
        // Capturing starts before OpenWindow so that its messages are caught, and anew for each
        // case so that no warning carries over.
        Engine::Log::Capture log;
        const Engine::WindowHandle window = Engine::OpenWindow(options);
        Engine::ShowFitted(window.get(), options);
        // A failed icon costs only a warning: the window must still appear.
        EXPECT_NE(SDL_GetWindowFlags(window.get()) & SDL_WINDOW_SHOWN, 0u) << c.icon;
        if (*c.warning == '\0') {
            // The streamed message is evaluated only on failure, when there is an entry for
            // front() to return.
            EXPECT_TRUE(log.Entries().empty()) << c.icon << ": " << log.Entries().front().Message;
        } else {
            EXPECT_TRUE(log.Contains(c.warning, Engine::LogLevel::Warning)) << c.icon;
        }
    }
}

TEST(GameWindowClass, IsTheAppIdUnlessTheUserNamedItAlready) {
    // Both variables have to start unset, because a value already present is kept.
    const Support::ScopedEnv x11("SDL_VIDEO_X11_WMCLASS", nullptr);
    const Support::ScopedEnv wayland("SDL_VIDEO_WAYLAND_WMCLASS", nullptr);
    Engine::WindowOptions options;
    options.AppId = "org.example.Game";
    EXPECT_EQ(Engine::PrepareWindowVideo(options), static_cast<std::uint32_t>(SDL_INIT_VIDEO | SDL_INIT_EVENTS));
    EXPECT_STREQ(std::getenv("SDL_VIDEO_X11_WMCLASS"), "org.example.Game");
    EXPECT_STREQ(std::getenv("SDL_VIDEO_WAYLAND_WMCLASS"), "org.example.Game");
    ::setenv("SDL_VIDEO_X11_WMCLASS", "mine", 1);
    ::unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    // Each variable is decided separately: the X11 one keeps "mine" while the unset Wayland one
    // takes the new id.
    options.AppId = "org.example.Other";
    Engine::PrepareWindowVideo(options);
    EXPECT_STREQ(std::getenv("SDL_VIDEO_X11_WMCLASS"), "mine");
    EXPECT_STREQ(std::getenv("SDL_VIDEO_WAYLAND_WMCLASS"), "org.example.Other");
    // Without an id SDL names the windows itself.
    ::unsetenv("SDL_VIDEO_X11_WMCLASS");
    Engine::PrepareWindowVideo(Engine::WindowOptions{});
    EXPECT_EQ(std::getenv("SDL_VIDEO_X11_WMCLASS"), nullptr);
}

}  // namespace
