/*
 * Binds AbilityConfig rows to a table id; everything else a collection repository does is
 * inherited from the base template.
 */
#pragma once

#include <string>

#include "framework/metacore/StaticDataCollectionRepository.h"
#include "game/configs/AbilityConfig.h"

namespace Pellmar::Configs {

// The "abilities-config" table.
class AbilitiesConfigRepository : public Orvelt::MetaCore::StaticDataCollectionRepository<AbilityConfig> {
public:
    std::string Id() const override { return "abilities-config"; }
};

}  // namespace Pellmar::Configs
