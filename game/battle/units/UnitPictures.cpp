/*
 * Advances the views that have pictures running, once a frame. Add lists a view and sets its
 * _picturesRunning flag, which prevents a second entry; Advance lists it again for as long as
 * AdvancePictures returns true.
 */
#include "game/battle/units/UnitPictures.h"

#include "engine/core/Runtime.h"
#include "game/battle/units/UnitViewLogic.h"

namespace Pellmar::GamePlay {

UnitPictures::UnitPictures(Engine::Runtime& runtime) : _runtime(runtime) {
    _handler = runtime.Loop().AddHandler(Engine::FramePhase::Tasks, [this] { Advance(); });
}

UnitPictures::~UnitPictures() { _runtime.Loop().RemoveHandler(_handler); }

void UnitPictures::Add(UnitViewLogic& view) {
    if (view._picturesRunning) return;
    view._picturesRunning = true;
    _views.push_back(view.weak_from_this());
}

void UnitPictures::Advance() {
    const float deltaTime = _runtime.Loop().DeltaTime();
    const std::uint64_t frame = _runtime.Loop().FrameCount();
    // Swapped out: a view's picture may start another one (or another view's) while it runs.
    _running.swap(_views);
    for (std::weak_ptr<UnitViewLogic>& entry : _running) {
        const std::shared_ptr<UnitViewLogic> view = entry.lock();
        if (!view) continue;
        // The flag is still set during this call, so an Add of the same view from inside it does
        // nothing: the returned value alone keeps it listed.
        if (view->AdvancePictures(deltaTime, frame)) {
            _views.push_back(std::move(entry));
        } else {
            view->_picturesRunning = false;
        }
    }
    _running.clear();
}

}  // namespace Pellmar::GamePlay
