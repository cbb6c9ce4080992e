// The pellmar host: the engine runs the first scene; the game joins through its entry points.
// The platform layer gives it a window (or an off-screen renderer when headless) and input.
#include "engine/platform/PlatformHost.h"
#include "game/app/GameRegistration.h"

int main(int argc, char** argv) {
    Pellmar::RegisterGame();
    const Engine::GameIdentity game{
        .Command = "pellmar",
        .Version = PELLMAR_VERSION,
        .Title = "Pellmar",
        // Where saves have always been: ~/.local/share/Orvelt/Pellmar/ on Linux.
        .Organization = "Orvelt",
        .Application = "Pellmar",
        .InstalledResources = PELLMAR_INSTALLED_RESOURCES,
        .BuildResources = PELLMAR_RESOURCES_DIR,
    };
    return Engine::RunPlatformHostMain(argc, argv, game);
}
