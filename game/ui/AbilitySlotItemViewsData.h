#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/scene/FieldTable.h"
#include "game/metagame/AbilityType.h"

namespace Pellmar::UI {

// Editor data ("Ability Item View Data", file "AbilityItemViewData"): the icon of each ability
// type and the pictures of a locked and of an empty slot (resource paths; empty for none).
// Lookups take the first row of a type.
class AbilitySlotItemViewsData : public Engine::Asset {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.AbilitySlotItemViewsData";

    struct AbilitySlotViewData {
        MetaGame::AbilityType Type = MetaGame::AbilityType::ExplosiveShell;
        std::string Icon;

        static void DescribeFields(Engine::FieldTable<AbilitySlotViewData> fields);
    };

    static void DescribeFields(Engine::FieldTable<AbilitySlotItemViewsData> fields);

    std::vector<AbilitySlotViewData> Data;
    std::string LockedStateSprite;
    std::string EmptySlotSprite;

    // The first row of `type`, or null.
    const AbilitySlotViewData* Find(MetaGame::AbilityType type) const;
};

}  // namespace Pellmar::UI
