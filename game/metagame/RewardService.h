#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/metacore/IStaticDataLocator.h"
#include "game/configs/RewardsRepository.h"
#include "game/metagame/IRewardService.h"
#include "game/metagame/Reward.h"

namespace Pellmar::MetaGame {

class RewardService final : public IRewardService {
public:
    // Takes the rewards repository from the locator now: make it after the repositories are
    // registered. Throws Engine::Exception "Config of type: ... not registered." otherwise.
    explicit RewardService(std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> staticDataLocator);

    // The table's record is turned into a reward once and kept while the table holds that
    // record; a reloaded table takes effect at the next call.
    void ApplyReward(const std::string& rewardId) override;
    void ApplyReward(const std::vector<std::shared_ptr<UpgradeToken>>& tokens) override;
    void Register(const std::shared_ptr<IRewardApplier>& applier) override;

private:
    void Apply(const Reward& reward);

    std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> _staticDataLocator;
    std::shared_ptr<Configs::RewardsRepository> _rewardsRepository;
    std::vector<std::weak_ptr<IRewardApplier>> _rewardAppliers;

    struct Configured {
        std::shared_ptr<const Configs::RewardConfig> Config;  // the record it was made from
        std::shared_ptr<const ConfiguredReward> Reward;
    };
    // By reward id: a kill's reward is made once, not at every kill.
    std::unordered_map<std::string, Configured> _configured;
};

}  // namespace Pellmar::MetaGame
