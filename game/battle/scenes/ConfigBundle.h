#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/scene/FieldTable.h"
#include "game/configs/LevelConfig.h"
#include "game/configs/UnitConfig.h"
#include "game/views/LayoutStorage.h"

namespace Pellmar::Video {

// Editor data: what a battle plays. The records are held in the asset itself (not taken from
// the config tables) and are the same for the life of the run, so units may refer to them.
class ConfigBundle : public Engine::Asset {
public:
    static constexpr std::string_view SerializedName = "Pellmar.Video.ConfigBundle";

    static void DescribeFields(Engine::FieldTable<ConfigBundle> fields);

    // The hero's config: the battle reads only its SkinId (the hero's layout key).
    Configs::UnitConfig PlayerConfig;
    // Not read by the game.
    std::shared_ptr<MVVM::LayoutStorage> Skins;
    // Every enemy and boss config, looked up by Id.
    std::vector<Configs::UnitConfig> Enemies;
    // The level played on every lap.
    Configs::LevelConfig Level;
    // Ability damage of the keyboard-driven battle.
    int AbilityDamage = 100;
};

}  // namespace Pellmar::Video
