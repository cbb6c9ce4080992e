#pragma once

#include <vector>

#include "framework/pooling/KeyCapacityPair.h"

namespace Orvelt::Pooling {

// A snapshot of a pool: idle instances per key (every key with a stack, empty ones too, in the
// order the stacks were made) and instances handed out per key (in order of first record).
struct PoolInfo {
    std::vector<KeyCapacityPair> AvailableObjectsStatistic;
    std::vector<KeyCapacityPair> TrackedObjectsStatistic;
};

}  // namespace Orvelt::Pooling
