/*
 * Describes the stat view table for loading and finds a row by scanning it in stored order.
 */
#include "game/ui/StatItemViewsData.h"

#include "engine/scene/FieldCodecs.h"

namespace Pellmar::UI {

void StatItemViewsData::StatItemViewData::DescribeFields(Engine::FieldTable<StatItemViewData> fields) {
    fields.Add("Type", &StatItemViewData::Type)
        .Add("Icon", &StatItemViewData::Icon)
        .Add("Description", &StatItemViewData::Description);
}

void StatItemViewsData::DescribeFields(Engine::FieldTable<StatItemViewsData> fields) {
    fields.Add("Data", &StatItemViewsData::Data);
}

const StatItemViewsData::StatItemViewData* StatItemViewsData::Find(MetaGame::StatType type) const {
    for (const StatItemViewData& row : Data) {
        // The pointer leads into Data itself, so it is valid only until the vector is changed or
        // destroyed.
        if (row.Type == type) return &row;
    }
    // A type without a row is an ordinary result that callers have to handle.
    return nullptr;
}

}  // namespace Pellmar::UI
