#pragma once

#include <string>

#include "engine/host/GameIdentity.h"
#include "engine/host/Host.h"
#include "engine/platform/SdlRenderer.h"

namespace Engine {

// Gives a host its screen and its input: a window with vsync (or, headless, an off-screen
// software renderer) for the runtime's RenderSystem, window events fed to Input before each
// frame, and a close request (or a quit key) ending the run.
class PlatformHost {
public:
    // Textures are read from the runtime's resources root (window.Renderer.ResourcesRoot is
    // replaced by it). Throws Engine::Exception when no renderer can be made.
    explicit PlatformHost(Host& host, WindowOptions window = {});

    // Writes the last frame when the host's options ask for a screenshot. Throws
    // Engine::Exception when there is no frame or the file cannot be written.
    void WriteScreenshot();

    // The renderer's name as SDL gives it ("software", "opengl", ...).
    std::string RendererName() const;

private:
    Host& _host;
};

// The resources folder: `given` (--resources) when not empty, else the installed folder beside
// the executable when it exists, else the checkout's. Throws Engine::Exception naming where it
// looked when the folder found does not exist.
std::string FindResources(const GameIdentity& game, const std::string& given, const std::string& executableFolder);

// A whole main() for the game: parses the options (2 for bad ones; --help prints HostHelp and
// --version the version, both answering 0), runs the host with the platform attached, writes the screenshot; answers the
// host's exit code, or 1 when the platform, the start-up or the screenshot failed. A failure
// to start is shown in a message box when running in a window (and always written to the log).
int RunPlatformHostMain(int argc, const char* const* argv, const GameIdentity& game);

}  // namespace Engine
