/*
 * Makes LevelConfig rows available as a table by supplying its id; collection handling comes from
 * the base template.
 */
#pragma once

#include <string>

#include "framework/metacore/StaticDataCollectionRepository.h"
#include "game/configs/LevelConfig.h"

namespace Pellmar::Configs {

// The "levels-config" table.
class LevelsConfigRepository : public Orvelt::MetaCore::StaticDataCollectionRepository<LevelConfig> {
public:
    std::string Id() const override { return "levels-config"; }
};

}  // namespace Pellmar::Configs
