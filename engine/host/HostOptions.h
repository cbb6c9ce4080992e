#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/host/GameIdentity.h"

namespace Engine {

// The engine's command-line options (not game settings). Each option with a value takes it
// as the next argument or after "=" (--frames 600, --frames=600).
//   --headless        no window; frames run back to back at a fixed frame time
//   --frames N        stop after N frames (N >= 0); without it the host runs until asked to quit
//   --screenshot FILE write the last frame as a PNG file when the run ends
//   --scene PATH      the first scene to load, a resource path (Resources refuses paths
//                     that leave the resources folder)
//   --resources DIR   the folder of the game's resources instead of the one found by itself
//   --seed N          seed of the random source (without it every run seeds itself anew)
//   --help, -h        print the options and exit
//   --version         print the version and exit
struct HostOptions {
    bool Headless = false;
    int Frames = -1;  // -1: no limit
    // The first scene, a resource path.
    std::string FirstScene = "Scenes/Battle";
    // Where to write the last frame (empty: nowhere).
    std::string Screenshot;
    // The resources folder given on the command line (empty: found by the platform).
    std::string ResourcesFolder;
    // The random source's seed (none: seeded from the system's entropy).
    std::optional<std::uint64_t> Seed;
    // Seconds per frame in headless runs.
    float FixedFrameTime = 1.0f / 60.0f;
    bool ShowHelp = false;
    bool ShowVersion = false;
    // Not an option: the game's names and folders, given by its main(). The host reads its
    // resources from `Game.BuildResources` (or ResourcesFolder) and keeps its data under
    // `Game.Organization`/`Game.Application` unless a platform finds better.
    GameIdentity Game;
};

// Throws Engine::Exception naming the bad option (and the usage) for anything it does not know.
// `command` names the program in the usage line.
HostOptions ParseHostOptions(int argc, const char* const* argv, std::string_view command = "game");

// The options, one line each, after a usage line naming `command`.
std::string HostUsage(std::string_view command);

// What --help prints: HostUsage, then the keys (the engine's quit keys, then the game's), the
// data folder as the desktop finds it (with the game's files in it) and the exit codes.
std::string HostHelp(const GameIdentity& game);

}  // namespace Engine
