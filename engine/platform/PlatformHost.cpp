#include "engine/platform/PlatformHost.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlSystem.h"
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
    if (host.Options().Headless) {
        render.SetRenderer(CreateHeadlessRenderer(window.Renderer));
        return;
    }
    // A screenshot of a window needs each frame read back before it is shown.
    window.KeepLastFrame = window.KeepLastFrame || !host.Options().Screenshot.empty();
    render.SetRenderer(CreateWindowRenderer(window));
    Input& input = runtime.Service<Input>();
    host.AddBeforeFrame([this, &input, &render] {
        PumpWindowEvents(input, render.ScreenHeight());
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
    std::error_code error;
    if (!given.empty()) {
        if (!fs::is_directory(given, error)) throw Exception("The resources folder '" + given + "' does not exist.");
        return given;
    }
    if (!executableFolder.empty() && !game.InstalledResources.empty()) {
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

// Tells why the game could not start: in the log (stderr), and in a window's message box.
int ReportStartUpFailure(const GameIdentity& game, bool headless, const std::string& text) {
    Log::Error(text);
    if (!headless && !ShowErrorBox(game.Title + " could not start", text)) {
        Log::Error("(The message box could not be shown either.)");
    }
    return 1;
}

}  // namespace

int RunPlatformHostMain(int argc, const char* const* argv, const GameIdentity& game) {
    HostOptions options;
    try {
        options = ParseHostOptions(argc, argv, game.Command);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s", e.what());
        return 2;
    }
    if (options.ShowHelp) {
        std::printf("%s", HostUsage(game.Command).c_str());
        return 0;
    }
    if (options.ShowVersion) {
        std::printf("%s %s\n", game.Command.c_str(), game.Version.c_str());
        return 0;
    }
    if (!options.Headless) {
        if (const std::string missing = MissingDisplay(); !missing.empty()) {
            std::fprintf(stderr, "%s: %s\n", game.Command.c_str(), missing.c_str());
            return 1;
        }
    }
    RouteLogToSdl();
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
        PlatformHost platform(host, window);
        Log::Info(game.Command + " " + game.Version + ": renderer " + platform.RendererName() + ", resources " +
                  resources + ", data folder " + files.PersistentDataPath());
        int code = host.Run();
        if (!host.StartUpFailure().empty()) return ReportStartUpFailure(game, headless, host.StartUpFailure());
        try {
            platform.WriteScreenshot();
        } catch (const std::exception& e) {
            Log::Error(e.what());
            code = 1;
        }
        return code;
    } catch (const std::exception& e) {
        return ReportStartUpFailure(game, headless, std::string("The game could not start: ") + e.what());
    }
}

}  // namespace Engine
