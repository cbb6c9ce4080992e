/*
 * Registers the bundle's members in the field table under the names its editor data uses, so a
 * string changed here no longer matches data saved under the old name.
 */
#include "game/battle/scenes/BattleBundle.h"

#include "engine/scene/FieldCodecs.h"

namespace Pellmar::GamePlay {

void BattleBundle::DescribeFields(Engine::FieldTable<BattleBundle> fields) {
    fields.Add("GameplayLayoutsStorage", &BattleBundle::GameplayLayoutsStorage)
        .Add("UILayoutStorage", &BattleBundle::UILayoutStorage)
        .Add("AbilitiesResources", &BattleBundle::AbilitiesResources)
        .Add("ConfigsKey", &BattleBundle::ConfigsKey)
        .Add("ConfigBundle", &BattleBundle::ConfigBundle);
}

}  // namespace Pellmar::GamePlay
