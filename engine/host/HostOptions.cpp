#include "engine/host/HostOptions.h"

#include <charconv>
#include <string_view>

#include "engine/core/Exception.h"

namespace Engine {

const char* HostUsage() {
    return "usage: pellmar [--headless] [--frames N] [--screenshot FILE] [--scene PATH]\n"
           "  --headless         run without a window at a fixed frame time of 1/60 s\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame as a PNG file\n"
           "  --scene PATH       the first scene, a resource path (default Scenes/Battle)\n";
}

HostOptions ParseHostOptions(int argc, const char* const* argv) {
    HostOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.Headless = true;
        } else if (arg == "--frames") {
            if (i + 1 >= argc) throw Exception("--frames needs a number of frames.\n" + std::string(HostUsage()));
            const std::string_view value = argv[++i];
            int frames = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
            if (error != std::errc() || end != value.data() + value.size() || frames < 0) {
                throw Exception("--frames needs a whole number of 0 or more, not '" + std::string(value) + "'.\n" +
                                std::string(HostUsage()));
            }
            options.Frames = frames;
        } else if (arg == "--screenshot") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                throw Exception("--screenshot needs a file name.\n" + std::string(HostUsage()));
            }
            options.Screenshot = argv[++i];
        } else if (arg == "--scene") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                throw Exception("--scene needs a scene's resource path.\n" + std::string(HostUsage()));
            }
            options.FirstScene = argv[++i];
        } else {
            throw Exception("Unknown option '" + std::string(arg) + "'.\n" + std::string(HostUsage()));
        }
    }
    return options;
}

}  // namespace Engine
