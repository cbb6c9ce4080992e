#pragma once

#include <algorithm>

#include "engine/core/TimeUnits.h"

namespace Pellmar::GamePlay {

// How long, in milliseconds, a dead wave enemy lies on the field for an editor-set delay in
// seconds. A negative (or NaN) delay means none, so the body still goes back to the pool; one
// too long for the timer is capped at about 24 days.
inline int CorpseDelayMilliseconds(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    return Engine::SecondsToMilliseconds(std::min(seconds, 2147483.0f));
}

}  // namespace Pellmar::GamePlay
