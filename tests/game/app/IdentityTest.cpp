#include <gtest/gtest.h>

#include <string>

#include "engine/host/HostOptions.h"
#include "game/app/Identity.h"

namespace {

// pellmar --help names the keyboard battle's keys and the save beside the engine's own text.
TEST(Identity, HelpNamesTheKeyboardBattlesKeysAndWhereTheSaveLives) {
    const std::string help = Engine::HostHelp(Pellmar::Identity());
    for (const char* part : {"usage: pellmar ", "Escape, Ctrl+Q", "F1, F2, F3, F4", "--scene Scenes/VideoBattle",
                             "K, L", "data folder: $XDG_DATA_HOME/Orvelt/Pellmar/", "  player-data ", "exit codes:"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
    }
}

}  // namespace
