/*
 * Ties the PlayerConfig record type to its table id; everything else the repository does is
 * inherited from StaticDataRepository.
 */
#pragma once

#include <string>

#include "framework/metacore/StaticDataRepository.h"
#include "game/configs/PlayerConfig.h"

namespace Pellmar::Configs {

// The "player-config" table.
class PlayerConfigRepository : public Orvelt::MetaCore::StaticDataRepository<PlayerConfig> {
public:
    std::string Id() const override { return "player-config"; }
};

}  // namespace Pellmar::Configs
