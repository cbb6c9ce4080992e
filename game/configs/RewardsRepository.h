/*
 * Ties the RewardConfig record type to its table id; everything else is inherited from the
 * collection repository base.
 */
#pragma once

#include <string>

#include "framework/metacore/StaticDataCollectionRepository.h"
#include "game/configs/RewardConfig.h"

namespace Pellmar::Configs {

// The "rewards-config" table.
class RewardsRepository : public Orvelt::MetaCore::StaticDataCollectionRepository<RewardConfig> {
public:
    std::string Id() const override { return "rewards-config"; }
};

}  // namespace Pellmar::Configs
