#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/Asset.h"
#include "engine/scene/FieldTable.h"
#include "game/battle/abilities/AbilitiesResources.h"
#include "game/battle/scenes/ConfigBundle.h"
#include "game/views/LayoutStorage.h"

namespace Pellmar::GamePlay {

// Editor data: everything a battle scene is made of. Shared, read-only once loaded.
class BattleBundle : public Engine::Asset {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.BattleBundle";

    static void DescribeFields(Engine::FieldTable<BattleBundle> fields);

    // Templates of the battle's views (unit skins, "bullet", ...), for the "gameplay-pool" provider.
    std::shared_ptr<MVVM::LayoutStorage> GameplayLayoutsStorage;
    // Templates of the UI layouts, for the "ui-pool" provider.
    std::shared_ptr<MVVM::LayoutStorage> UILayoutStorage;
    // The templates of the ability scenarios per ability id, for the ability runner.
    std::shared_ptr<GamePlay::AbilitiesResources> AbilitiesResources;
    // The key under which the config text resources are loaded ("Configs/<key>/...").
    std::string ConfigsKey;
    // The level and unit configs the battle plays.
    std::shared_ptr<Video::ConfigBundle> ConfigBundle;
};

}  // namespace Pellmar::GamePlay
