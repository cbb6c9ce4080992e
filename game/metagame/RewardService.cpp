#include "game/metagame/RewardService.h"

#include <utility>

#include "engine/core/Exception.h"

namespace Pellmar::MetaGame {

RewardService::RewardService(std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> staticDataLocator)
    : _staticDataLocator(std::move(staticDataLocator)) {
    if (!_staticDataLocator) throw Engine::Exception("The reward service needs a static data locator.");
    _rewardsRepository = _staticDataLocator->Get<Configs::RewardsRepository>();
}

void RewardService::ApplyReward(const std::string& rewardId) {
    // Built anew on every call, so a reloaded table takes effect at the next kill.
    const ConfiguredReward reward(*_rewardsRepository->Get(rewardId));
    Apply(reward);
}

void RewardService::ApplyReward(const std::vector<std::shared_ptr<UpgradeToken>>& tokens) {
    std::vector<std::shared_ptr<RewardItem>> items;
    for (const auto& token : tokens) items.push_back(std::make_shared<UpgradeTokenRewardItem>(token));
    Apply(DynamicReward(std::move(items)));
}

void RewardService::Register(const std::shared_ptr<IRewardApplier>& applier) {
    if (!applier) throw Engine::Exception("Can't register a null reward applier.");
    _rewardAppliers.push_back(applier);
}

void RewardService::Apply(const Reward& reward) {
    for (const auto& item : reward.Items()) {
        // A snapshot: an applier may register another one while taking an item.
        const std::vector<std::weak_ptr<IRewardApplier>> appliers = _rewardAppliers;
        for (const auto& weak : appliers) {
            const std::shared_ptr<IRewardApplier> applier = weak.lock();
            if (applier && applier->TryApply(*item)) break;
        }
    }
}

}  // namespace Pellmar::MetaGame
