/*
 * Takes a game from its command line to its exit code. RunPlatformHostMain parses the options,
 * finds the resources, then builds a Host and the PlatformHost that gives it a renderer and, with
 * a window, input. The resources root has to be set before the PlatformHost is made, since the
 * constructor copies it into the renderer's options. While the host runs, a callback before each
 * frame passes window events to Input and a quit request to the host. After the run the screenshot
 * is taken from the last frame, and failures become log lines and, with a window, message boxes.
 */
#include "engine/platform/PlatformHost.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextWrap.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlSystem.h"
#include "engine/platform/SpriteCache.h"
#include "engine/platform/WindowEvents.h"
#include "engine/render/PresentationComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"

namespace Engine {

PlatformHost::PlatformHost(Host& host, WindowOptions window) : _host(host) {
    // Templates of the first scene may name presentation components.
    RegisterPresentationComponents();
    Runtime& runtime = host.GetRuntime();
    RenderSystem& render = runtime.Service<RenderSystem>();
    // Sprites come from the same folder as the scenes and templates that name them.
    window.Renderer.ResourcesRoot = runtime.Service<Resources>().Root();
    // Headless leaves here, so no event pump is registered: there is no window whose events could
    // feed Input or ask to quit.
    if (host.Options().Headless) {
        render.SetRenderer(CreateHeadlessRenderer(window.Renderer));
        return;
    }
    // A screenshot of a window needs each frame read back before it is shown.
    window.KeepLastFrame = window.KeepLastFrame || !host.Options().Screenshot.empty();
    render.SetRenderer(CreateWindowRenderer(window));
    Input& input = runtime.Service<Input>();
    // The callback holds `this`, so the PlatformHost must live until the host has run its last
    // frame.
    host.AddBeforeFrame([this, &input, &render] {
        PumpWindowEvents(input, render.ScreenWidth(), render.ScreenHeight());
        if (input.QuitRequested()) _host.RequestQuit();
    });
}

void PlatformHost::WriteScreenshot() {
    const std::string& path = _host.Options().Screenshot;
    if (path.empty()) return;
    IRenderer* renderer = _host.GetRuntime().Service<RenderSystem>().Renderer();
    if (renderer == nullptr) throw Exception("There is no renderer to take the screenshot \"" + path + "\" from.");
    renderer->SavePng(path);
    Log::Info("Wrote the screenshot \"" + path + "\".");
}

std::string PlatformHost::RendererName() const {
    const IRenderer* renderer = _host.GetRuntime().Service<RenderSystem>().Renderer();
    return renderer == nullptr ? std::string("none") : SdlRendererName(*renderer);
}

std::string FindResources(const GameIdentity& game, const std::string& given, const std::string& executableFolder) {
    namespace fs = std::filesystem;
    // With an error code is_directory answers false where it would otherwise throw, so an
    // unreadable folder counts as one that is not there.
    std::error_code error;
    if (!given.empty()) {
        // A folder named by the user has no fallback: a mistyped one stops the start instead of
        // quietly running with other resources.
        if (!fs::is_directory(given, error)) throw Exception("The resources folder '" + given + "' does not exist.");
        return given;
    }
    if (!executableFolder.empty() && !game.InstalledResources.empty()) {
        // Joined and tidied as text alone, without asking the disk: "/opt/game/bin" with
        // "../share/game" gives "/opt/game/share/game".
        const fs::path installed = (fs::path(executableFolder) / game.InstalledResources).lexically_normal();
        if (fs::is_directory(installed, error)) return installed.string();
    }
    if (!fs::is_directory(game.BuildResources, error)) {
        throw Exception("Can't find the game's resources (not in " +
                        (fs::path(executableFolder) / game.InstalledResources).lexically_normal().string() +
                        " nor in " + game.BuildResources + "); name their folder with --resources DIR.");
    }
    return game.BuildResources;
}

namespace {

// Tells the player what went wrong, once: in the log (stderr), and in a window's message box,
// shown while the window is still there.
void Report(bool headless, const std::string& title, const std::string& text) {
    // The log comes first, so the text is kept even when the box fails. Headless, the test below
    // stops at its first half and no box is tried.
    Log::Error(text);
    // SDL's box on X11 shows each line as it is, however wide: a path would run off the screen.
    if (!headless && !ShowErrorBox(title, WrapText(text, 60))) {
        Log::Error("(The message box could not be shown either.)");
    }
}

// Answers 1 every time, so callers can return the result as the exit code.
int ReportStartUpFailure(const GameIdentity& game, bool headless, const std::string& reason) {
    Report(headless, game.Title + " could not start", "The game could not start: " + reason);
    return 1;
}

}  // namespace

int RunPlatformHostMain(int argc, const char* const* argv, const GameIdentity& game) {
    // Every line the game writes from here on carries its name.
    RouteLog(game.Command);
    HostOptions options;
    try {
        options = ParseHostOptions(argc, argv, game.Command);
    } catch (const std::exception& e) {
        std::string message = e.what();
        // Drops one newline at the end, if there is one: "bad option\n" is logged as "bad option".
        if (message.ends_with('\n')) message.pop_back();
        Log::Error(message);
        return 2;
    }
    if (options.ShowHelp) {
        std::printf("%s", HostHelp(game).c_str());
        return 0;
    }
    if (options.ShowVersion) {
        std::printf("%s %s\n", game.Command.c_str(), game.Version.c_str());
        return 0;
    }
    // Checked before the host exists and only logged, as a message box would need the same missing
    // display.
    if (!options.Headless) {
        if (const std::string missing = MissingDisplay(); !missing.empty()) {
            Log::Error(missing);
            return 1;
        }
    }
    // Copied out before `options` is moved into the host; the catch at the end needs it too. From
    // the move on, the options are read through host.Options().
    const bool headless = options.Headless;
    options.Game = game;
    Host host(std::move(options));
    try {
        Runtime& runtime = host.GetRuntime();
        const std::string resources = FindResources(game, host.Options().ResourcesFolder, ExecutableFolder());
        runtime.Service<Resources>().SetRoot(resources);
        runtime.Service<Resources>().SetFileReader(ReadFileThroughSdl);
        Files& files = runtime.Service<Files>();
        files.SetPersistentDataPath(PreferenceFolder(game.Organization, game.Application));
        WindowOptions window;
        window.Title = game.Title;
        window.Icon = game.Icon;
        window.AppId = game.AppId;
        // getenv answers null for a variable that is not set, so either argument may be null.
        window.Renderer.SpriteCacheFolder = DefaultSpriteCacheFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"),
                                                                     game.Organization, game.Application);
        PlatformHost platform(host, window);
        Log::Info("version " + game.Version + ", renderer " + platform.RendererName() + ", resources " + resources +
                  ", data folder " + files.PersistentDataPath());
        int code = host.Run();
        // A failed start replaces the code of Run with 1 and skips the screenshot, which might
        // have no frame to show.
        if (!host.StartUpFailure().empty()) {
            code = ReportStartUpFailure(game, headless, host.StartUpFailure());
        } else {
            // Caught here and not by the outer catch, which would tell the player that the game
            // could not start. The code becomes 1 and a save failure is still reported below.
            try {
                platform.WriteScreenshot();
            } catch (const std::exception& e) {
                Log::Error(e.what());
                code = 1;
            }
        }
        // Reported after either outcome above; the exit code stays as it was.
        if (!host.SaveFailure().empty()) Report(headless, game.Title + " could not save", host.SaveFailure());
        return code;
    } catch (const std::exception& e) {
        return ReportStartUpFailure(game, headless, e.what());
    }
}

}  // namespace Engine
