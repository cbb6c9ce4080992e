#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/tasks/Progress.h"
#include "engine/tasks/Task.h"
#include "framework/pooling/PoolInfo.h"
#include "framework/pooling/PoolWarmingParameters.h"

namespace Orvelt::Pooling {

// Receives progress values in [0, 1]; null for no receiver. Shared so a flow that spans frames
// keeps it alive.
using ProgressReceiver = std::shared_ptr<Engine::IProgress<float>>;

// Fills a pool ahead of need, empties it again, and reports what it holds.
class IPoolWarmer {
public:
    virtual ~IPoolWarmer() = default;

    // A fresh snapshot of what the pool holds.
    virtual Orvelt::Pooling::PoolInfo PoolInfo() = 0;
    // Parks idle instances until each key holds its capacity, one clone per frame.
    virtual Engine::Task<Orvelt::Pooling::PoolInfo> PreWarmPool(PoolWarmingParameters parameters,
                                                                ProgressReceiver progress) = 0;
    // Destroys up to each key's capacity of idle instances, the last parked first.
    virtual Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(PoolWarmingParameters parameters,
                                                                ProgressReceiver progress) = 0;
    // Destroys every idle instance of the keys (every key with a stack when none are given).
    virtual Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(std::optional<std::vector<std::string>> keys,
                                                                ProgressReceiver progress) = 0;
};

}  // namespace Orvelt::Pooling
