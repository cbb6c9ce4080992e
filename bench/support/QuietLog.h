#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"

namespace Bench {

// Keeps the game's log lines out of a benchmark's output while it lives. A run that logged an
// error (a texture or font that would not load, a save that failed) measured something other
// than the game, so ReportErrors marks the run failed, naming the first such error.
class QuietLog {
public:
    void ReportErrors(benchmark::State& state) const {
        for (const Engine::LogEntry& entry : _capture.Entries()) {
            if (entry.Level != Engine::LogLevel::Error) continue;
            state.SkipWithError(("logged an error: " + entry.Message).c_str());
            return;
        }
    }

private:
    Engine::Log::Capture _capture;
};

}  // namespace Bench
