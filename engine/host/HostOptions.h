#pragma once

#include <string>

namespace Engine {

// The engine's command-line options (not game settings).
//   --headless        no window; frames run back to back at a fixed frame time
//   --frames N        stop after N frames (N >= 0); without it the host runs until asked to quit
//   --screenshot FILE write the last frame as a PNG file when the run ends
//   --scene PATH      the first scene to load, a resource path (Resources refuses paths
//                     that leave the resources folder)
struct HostOptions {
    bool Headless = false;
    int Frames = -1;  // -1: no limit
    // The first scene, a resource path.
    std::string FirstScene = "Scenes/Battle";
    // Where to write the last frame (empty: nowhere).
    std::string Screenshot;
    // Seconds per frame in headless runs.
    float FixedFrameTime = 1.0f / 60.0f;
};

// Throws Engine::Exception naming the bad option (and the usage) for anything it does not know.
HostOptions ParseHostOptions(int argc, const char* const* argv);

// The options, one line each, for errors.
const char* HostUsage();

}  // namespace Engine
