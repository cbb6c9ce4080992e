/*
 * Serves enemies as plain UnitConfig rows, with no row type of their own; collection handling
 * comes from the base template.
 */
#pragma once

#include <string>

#include "framework/metacore/StaticDataCollectionRepository.h"
#include "game/configs/UnitConfig.h"

namespace Pellmar::Configs {

// The "enemies-config" table.
class EnemiesRepository : public Orvelt::MetaCore::StaticDataCollectionRepository<UnitConfig> {
public:
    std::string Id() const override { return "enemies-config"; }
};

}  // namespace Pellmar::Configs
