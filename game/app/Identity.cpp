#include "game/app/Identity.h"

namespace Pellmar {

const Engine::GameIdentity& Identity() {
    static const Engine::GameIdentity identity{
        .Command = "pellmar",
        .Version = PELLMAR_VERSION,
        .Title = "Pellmar",
        .AppId = PELLMAR_APP_ID,
        .Icon = "Icon/Pellmar.png",
        // Where saves have always been: ~/.local/share/Orvelt/Pellmar/ on Linux.
        .Organization = "Orvelt",
        .Application = "Pellmar",
        .InstalledResources = PELLMAR_INSTALLED_RESOURCES,
        .BuildResources = PELLMAR_RESOURCES_DIR,
    };
    return identity;
}

}  // namespace Pellmar
