#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/metagame/RewardItem.h"
#include "game/metagame/UpgradeToken.h"

namespace Pellmar::MetaGame {

// Turns rewards into items and hands each to the first applier that takes it.
class IRewardService {
public:
    virtual ~IRewardService() = default;

    // Pays the reward `rewardId` of the rewards table. Throws (the table's failures, a bad item
    // type, a negative count, an applier's failure); items before a failing one stay paid.
    virtual void ApplyReward(const std::string& rewardId) = 0;
    // Offers one token item per token, in order.
    virtual void ApplyReward(const std::vector<std::shared_ptr<UpgradeToken>>& tokens) = 0;
    // Appends an applier. The service keeps only a weak link: a gone applier is skipped.
    virtual void Register(const std::shared_ptr<IRewardApplier>& applier) = 0;
};

}  // namespace Pellmar::MetaGame
