#include "engine/host/Host.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/files/DurableWriter.h"
#include "engine/files/Files.h"
#include "engine/render/PresentationComponents.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Registration.h"

namespace Engine {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) { interrupted = true; }

}  // namespace

Host::Host(HostOptions options) : _options(std::move(options)) {
    const GameIdentity& game = _options.Game;
    const std::string& resources = _options.ResourcesFolder.empty() ? game.BuildResources : _options.ResourcesFolder;
    if (!resources.empty()) _runtime.Service<Resources>().SetRoot(resources);
    if (!game.Application.empty()) _runtime.Service<Files>().SetApplication(game.Organization, game.Application);
}

std::size_t Host::ReportedFailures() {
    std::size_t failures = static_cast<std::size_t>(_runtime.Service<Scene>().CallbackFailures());
    if (Scheduler* scheduler = _runtime.FindService<Scheduler>()) failures += scheduler->UnobservedFailureCount();
    return failures;
}

bool Host::KeepGoing(int framesRun) {
    if (Scheduler* scheduler = _runtime.FindService<Scheduler>();
        scheduler != nullptr && !scheduler->FatalFailure().empty()) {
        _startUpFailure = scheduler->FatalFailure();
        return false;
    }
    if (_quit || interrupted) return false;
    return _options.Frames < 0 || framesRun < _options.Frames;
}

int Host::Run() {
    // The engine's own component types, so scene and template files can name them.
    RegisterPresentationComponents();
    UI::RegisterComponents();
    // The scheduler exists from the start so failures of flows begun at load are counted.
    _runtime.Service<Scheduler>();
    if (_options.Seed) _runtime.Service<Random>().Seed(*_options.Seed);
    Scene& scene = _runtime.Service<Scene>();
    try {
        scene.LoadScene(_options.FirstScene);
    } catch (const std::exception& e) {
        _startUpFailure = std::string("Can't load the first scene: ") + e.what();
        return 1;
    }

    interrupted = false;
    // A closed terminal (SIGHUP) or a quit key (SIGQUIT) ends the run as SIGTERM does: the
    // frame ends and the last save reaches the disk.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, OnInterrupt);
    using Clock = std::chrono::steady_clock;
    const auto frameLength = std::chrono::duration<double>(_options.FixedFrameTime);
    auto last = Clock::now();
    int framesRun = 0;
    while (KeepGoing(framesRun)) {
        for (auto& callback : _beforeFrame) callback();
        if (_options.Headless) {
            _runtime.Step(_options.FixedFrameTime);
        } else {
            // Real time, capped so a stall (a debugger, a slow disk) does not become a leap.
            const auto now = Clock::now();
            const double elapsed = std::chrono::duration<double>(now - last).count();
            last = now;
            _runtime.Step(static_cast<float>(std::min(elapsed, 0.25)));
        }
        for (auto& callback : _afterFrame) callback();
        ++framesRun;
        if (!_options.Headless) std::this_thread::sleep_until(last + frameLength);
    }

    // The last save must be on the disk before the game says it has ended.
    int code = 0;
    if (auto* writer = _runtime.FindService<DurableWriter>(); writer != nullptr && !writer->WaitUntilDurable()) {
        for (const DurableWriter::Unsaved& unsaved : writer->UnsavedTexts()) {
            if (!_saveFailure.empty()) _saveFailure += '\n';
            _saveFailure += "The latest progress is not saved: \"" + unsaved.Name + "\" could not be written (" +
                            unsaved.Reason + ").";
        }
        code = 1;
    }
    if (!_startUpFailure.empty()) return 1;
    const std::size_t failures = ReportedFailures();
    if (failures > 0) {
        Log::Error("The run ended with " + std::to_string(failures) + " reported failure(s).");
        return 1;
    }
    return code;
}

}  // namespace Engine
