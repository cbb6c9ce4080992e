#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/di/DiContainer.h"
#include "engine/files/Files.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ApplicationEntry.h"
#include "game/app/GameRegistration.h"
#include "game/app/Identity.h"

namespace Support {

// The whole game as `pellmar --headless` runs it from the first scene `firstScene` for `frames`
// frames, saving into `saveFolder` (seeded with `seed`, when given, as `--seed` does). Leaves the
// process's registrations as it found them when it goes, also when a test's assertion returns
// early.
class HeadlessGame {
public:
    HeadlessGame(const std::string& saveFolder, int frames, std::string screenshot = {},
                 std::optional<std::uint64_t> seed = {}) {
        Engine::DiContainer::ResetProject();
        Pellmar::RegisterGame();
        Engine::HostOptions options;
        options.Headless = true;
        options.Frames = frames;
        options.FirstScene = "Scenes/Battle";
        options.Game = Pellmar::Identity();
        options.Screenshot = std::move(screenshot);
        options.Seed = seed;
        _host = std::make_unique<Engine::Host>(options);
        _host->GetRuntime().Service<Engine::Files>().SetPersistentDataPath(saveFolder);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
    ~HeadlessGame() {
        _host.reset();
        Engine::UnregisterEntryPoint(&Pellmar::ApplicationEntry::Main);
        Engine::DiContainer::ResetProject();
    }

    Engine::Host& Host() { return *_host; }
    Engine::Runtime& Runtime() { return _host->GetRuntime(); }

    // Queues a press and a release (a tap) on the middle of `target`'s rect, laid out as last drawn.
    void ClickMiddleOf(const Engine::Component& target) {
        const auto* rect = target.GetComponent<Engine::UI::RectTransform>();
        if (rect == nullptr) throw std::logic_error(target.GetGameObject().Name() + " has no rect to click");
        const Engine::UI::Rect area = rect->WorldRect();
        Runtime().Service<Engine::Input>().QueueTap(area.X + area.Width * 0.5f, area.Y + area.Height * 0.5f);
    }

private:
    std::unique_ptr<Engine::Host> _host;
};

}  // namespace Support
