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
        .HelpKeys =
            "  F1, F2, F3, F4     in the keyboard battle (--scene Scenes/VideoBattle): the\n"
            "                     explosive shell, the lightning strike, the Molotov\n"
            "                     cocktail, the kamikaze bots\n"
            "  K, L               there: hurt the hero, replay the level-up effect\n",
        // One game at a time: ApplicationEntry locks the folder before it reads the save.
        .HelpDataFiles =
            "  player-data        the save, rewritten after every change; a second game\n"
            "                     started on the same folder says so and exits with 1\n",
    };
    return identity;
}

}  // namespace Pellmar
