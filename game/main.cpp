#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

struct Options {
    bool Headless = false;
    int Frames = -1;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.Headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            options.Frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "unknown option: %s\n", argv[i]);
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    Engine::Runtime runtime;
    const int frames = options.Frames < 0 ? 60 : options.Frames;
    runtime.StepFrames(frames, 1.0f / 60.0f);
    Engine::Log::Info("ran " + std::to_string(runtime.Loop().FrameCount()) + " frames");
    return 0;
}
