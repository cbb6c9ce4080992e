#pragma once

#include <string>

namespace Engine {

// Who the game is, given by its main() through HostOptions: the engine itself names no game.
struct GameIdentity {
    // The command's name, in the usage line and --version.
    std::string Command;
    std::string Version;
    // The window's title.
    std::string Title;
    // The id the desktop knows the game by (reverse-DNS-like): the installed desktop entry is
    // <AppId>.desktop, its icon <AppId>, and the window is named after it for task bars.
    std::string AppId;
    // The window's icon, a PNG resource path (empty: none).
    std::string Icon;
    // The data folder's two names: the user's data folder, then these (SDL's preference path
    // on the platform; Files' own default headless). Empty: the folder must be set.
    std::string Organization;
    std::string Application;
    // The resources folder of an installed game, relative to the executable's folder
    // ("../share/<command>"); `BuildResources` (the checkout's) when that is missing.
    std::string InstalledResources;
    std::string BuildResources;
    // What --help adds of the game's own: lines of its keys list ("  KEYS  what they do",
    // each ending in a newline), and of what it keeps in its data folder ("  FILE  what it is").
    std::string HelpKeys;
    std::string HelpDataFiles;
};

}  // namespace Engine
