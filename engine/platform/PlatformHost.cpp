#include "engine/platform/PlatformHost.h"

#include <cstdio>
#include <exception>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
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

int RunPlatformHostMain(int argc, const char* const* argv) {
    HostOptions options;
    try {
        options = ParseHostOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s", e.what());
        return 2;
    }
    Host host(std::move(options));
    try {
        PlatformHost platform(host);
        int code = host.Run();
        try {
            platform.WriteScreenshot();
        } catch (const std::exception& e) {
            Log::Error(e.what());
            code = 1;
        }
        return code;
    } catch (const std::exception& e) {
        Log::Error(std::string("The platform could not start: ") + e.what());
        return 1;
    }
}

}  // namespace Engine
