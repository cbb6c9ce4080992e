/*
 * Hands reward items to the registered appliers. Both ApplyReward overloads end in Apply, which
 * offers each item in registration order until an applier takes it. A table reward comes from a
 * cache kept by id; a token reward is built for the one call. Appliers are held weakly, so
 * registering doesn't keep one alive.
 */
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
    std::shared_ptr<const Configs::RewardConfig> config = _rewardsRepository->Get(rewardId);
    // A new id gets an entry with a null Config, which differs from the record just fetched, so
    // the reward is built below.
    Configured& configured = _configured[rewardId];
    // Compares addresses, not contents. The entry keeps its old record alive, so a reloaded record
    // can't turn up at the same address and pass for it.
    if (configured.Config != config) {
        // Made before the entry is changed: if the record is bad, the throw leaves the old pair in
        // place.
        auto reward = std::make_shared<const ConfiguredReward>(*config);
        configured = {std::move(config), std::move(reward)};
    }
    // Held here: an applier may apply a reward again, and a reloaded table replace this one.
    const std::shared_ptr<const ConfiguredReward> reward = configured.Reward;
    Apply(*reward);
}

void RewardService::ApplyReward(const std::vector<std::shared_ptr<UpgradeToken>>& tokens) {
    std::vector<std::shared_ptr<RewardItem>> items;
    // A null token throws here, before any item has been applied.
    for (const auto& token : tokens) items.push_back(std::make_shared<UpgradeTokenRewardItem>(token));
    Apply(DynamicReward(std::move(items)));
}

void RewardService::Register(const std::shared_ptr<IRewardApplier>& applier) {
    if (!applier) throw Engine::Exception("Can't register a null reward applier.");
    _rewardAppliers.push_back(applier);
}

void RewardService::Apply(const Reward& reward) {
    for (const auto& item : reward.Items()) {
        // The appliers registered before this item: one may register another while taking it,
        // and registering only appends.
        const std::size_t appliers = _rewardAppliers.size();
        // An index stays good when a registration makes the vector reallocate; an iterator would
        // not.
        for (std::size_t i = 0; i < appliers; ++i) {
            // The lock keeps the applier alive during TryApply. Expired appliers are passed over,
            // and an item that nobody takes is dropped without an error.
            const std::shared_ptr<IRewardApplier> applier = _rewardAppliers[i].lock();
            if (applier && applier->TryApply(*item)) break;
        }
    }
}

}  // namespace Pellmar::MetaGame
