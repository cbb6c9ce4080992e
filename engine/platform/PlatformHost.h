#pragma once

#include "engine/host/Host.h"
#include "engine/platform/SdlRenderer.h"

namespace Engine {

// Gives a host its screen and its input: a window with vsync (or, headless, an off-screen
// software renderer) for the runtime's RenderSystem, window events fed to Input before each
// frame, and a close request ending the run.
class PlatformHost {
public:
    // Textures are read from the runtime's resources root (window.Renderer.ResourcesRoot is
    // replaced by it). Throws Engine::Exception when no renderer can be made.
    explicit PlatformHost(Host& host, WindowOptions window = {});

    // Writes the last frame when the host's options ask for a screenshot. Throws
    // Engine::Exception when there is no frame or the file cannot be written.
    void WriteScreenshot();

private:
    Host& _host;
};

// A whole main() for the game: parses the options (2 for bad ones), runs the host with the
// platform attached, writes the screenshot; answers the host's exit code, or 1 when the
// platform or the screenshot failed.
int RunPlatformHostMain(int argc, const char* const* argv);

}  // namespace Engine
