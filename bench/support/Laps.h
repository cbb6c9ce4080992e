#pragma once

#include "bench/support/FrameTimes.h"
#include "bench/support/SaveFolder.h"
#include "tests/support/BattleWorld.h"

namespace Bench {

// Times each frame of `laps` laps of the started `world`, calling `afterFrame` after each (out of
// the timing), until the laps end or the record is full. The first lap (`firstLap`) is measured
// from the battle's start to the next lap's battle start: every texture's first draw, the pools
// filling, the first boss. Otherwise the laps that warm the pools and the recycled blocks
// (WarmLaps) are played first, untimed, so what is measured is what every later lap costs.
template <class AfterFrame>
void TimeLaps(Support::BattleWorld& world, FrameTimes& frames, bool firstLap, int laps, AfterFrame&& afterFrame) {
    const int& starts = world.AbilityRunner().Starts;
    if (!firstLap) world.RunUntil([&] { return starts > WarmLaps * StartsPerLap; }, 60 * 600 * WarmLaps);
    const int end = (firstLap ? 0 : starts) + laps * StartsPerLap + (firstLap ? 1 : 0);
    while (starts < end && !frames.Full()) {
        frames.Time([&] { world.Step(); });
        afterFrame();
    }
}

}  // namespace Bench
