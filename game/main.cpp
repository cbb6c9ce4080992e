// The pellmar host: the engine runs the first scene; the game joins through its entry points.
// The platform layer gives it a window (or an off-screen renderer when headless) and input.
#include "engine/platform/PlatformHost.h"
#include "game/app/GameRegistration.h"
#include "game/app/Identity.h"

int main(int argc, char** argv) {
    Pellmar::RegisterGame();
    return Engine::RunPlatformHostMain(argc, argv, Pellmar::Identity());
}
