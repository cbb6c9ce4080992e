/*
 * Runs an effect frame by frame; time is added after each Tick, so a Duration of 0 goes from Start
 * straight to Complete.
 */
#include "game/battle/field/StatusEffect.h"

#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"

namespace Pellmar::GamePlay {

Engine::Task<> StatusEffect::Run() {
    Start();
    while (_elapsedTime < Duration()) {
        Tick();
        _elapsedTime += Engine::Runtime::Current().Loop().DeltaTime();
        co_await Engine::NextFrame();
    }
    Complete();
}

}  // namespace Pellmar::GamePlay
