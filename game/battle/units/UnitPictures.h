#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FrameLoop.h"

namespace Engine {
class Runtime;
}

namespace Pellmar::GamePlay {

class UnitViewLogic;

// Advances the timed pictures of unit views (hit highlights, bullet flights) in the Tasks
// phase, after the waiting flows, as the flows that used to show them did; a view takes part
// only while it has a picture running, so standing units cost nothing here. Runtime service.
class UnitPictures {
public:
    explicit UnitPictures(Engine::Runtime& runtime);
    ~UnitPictures();
    UnitPictures(const UnitPictures&) = delete;
    UnitPictures& operator=(const UnitPictures&) = delete;

    // Advances `view` from the next frame on, until it reports nothing left; adding a view
    // already taking part does nothing. A view that dies drops out.
    void Add(UnitViewLogic& view);

private:
    void Advance();

    Engine::Runtime& _runtime;
    Engine::PhaseHandlerId _handler = 0;
    std::vector<std::weak_ptr<UnitViewLogic>> _views;
    // Kept across frames so a frame with pictures running allocates nothing.
    std::vector<std::weak_ptr<UnitViewLogic>> _running;
};

}  // namespace Pellmar::GamePlay
