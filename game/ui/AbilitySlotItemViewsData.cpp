/*
 * Ties the asset's fields to their names for the field table and finds the icon row of an ability
 * type.
 */
#include "game/ui/AbilitySlotItemViewsData.h"

#include "engine/scene/FieldCodecs.h"

namespace Pellmar::UI {

// The names are separate strings, so renaming a C++ member doesn't change the field's name.
void AbilitySlotItemViewsData::AbilitySlotViewData::DescribeFields(Engine::FieldTable<AbilitySlotViewData> fields) {
    fields.Add("Type", &AbilitySlotViewData::Type).Add("Icon", &AbilitySlotViewData::Icon);
}

void AbilitySlotItemViewsData::DescribeFields(Engine::FieldTable<AbilitySlotItemViewsData> fields) {
    fields.Add("Data", &AbilitySlotItemViewsData::Data)
        .Add("LockedStateSprite", &AbilitySlotItemViewsData::LockedStateSprite)
        .Add("EmptySlotSprite", &AbilitySlotItemViewsData::EmptySlotSprite);
}

// The result points into Data and goes stale when the vector changes. A type without a row gives
// null, so check before use.
const AbilitySlotItemViewsData::AbilitySlotViewData* AbilitySlotItemViewsData::Find(MetaGame::AbilityType type) const {
    for (const AbilitySlotViewData& row : Data) {
        if (row.Type == type) return &row;
    }
    return nullptr;
}

}  // namespace Pellmar::UI
