#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/host/HostOptions.h"

namespace Engine {

// Runs the game: makes the runtime, loads the first scene (which runs the registered entry
// points) and drives the frame loop. Platform back ends (window, screenshots) hook in with
// AddBeforeFrame / AddAfterFrame.
class Host {
public:
    // Points the runtime's Resources and Files at the folders `options` name (see HostOptions::Game).
    explicit Host(HostOptions options);

    Runtime& GetRuntime() { return _runtime; }
    const HostOptions& Options() const { return _options; }

    // Called before / after every frame, in the order added.
    void AddBeforeFrame(std::function<void()> callback) { _beforeFrame.push_back(std::move(callback)); }
    void AddAfterFrame(std::function<void()> callback) { _afterFrame.push_back(std::move(callback)); }
    // Ends the run after the current frame.
    void RequestQuit() { _quit = true; }

    // Runs until the frame limit, a quit request or a signal to end (SIGINT, SIGTERM, SIGHUP,
    // SIGQUIT), then waits for the save writer. Returns the exit code: 0, or 1 when the first
    // scene could not be loaded, a failure nobody observed was reported (a failed
    // fire-and-forget flow, a lifecycle hook or entry point that threw), or the newest state of
    // a saved file is not on the disk. An essential flow's failure (ForgetEssential) ends the
    // run after the frame it happened in. Logs only the count of unobserved failures; the two
    // failures below are the caller's to tell.
    int Run();

    // Why the game could not start: the first scene's load failure or an essential flow's
    // failure; empty when it started.
    const std::string& StartUpFailure() const { return _startUpFailure; }
    // What the run could not save by its end, one line a file naming it and the reason; empty
    // when everything handed to the save writer is on the disk.
    const std::string& SaveFailure() const { return _saveFailure; }

    // Failures reported so far by the scheduler and the scene.
    std::size_t ReportedFailures();

private:
    bool KeepGoing(int framesRun);

    HostOptions _options;
    Runtime _runtime;
    std::vector<std::function<void()>> _beforeFrame;
    std::vector<std::function<void()>> _afterFrame;
    bool _quit = false;
    std::string _startUpFailure;
    std::string _saveFailure;
};

}  // namespace Engine
