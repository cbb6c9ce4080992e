#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/scene/FieldTable.h"
#include "game/metagame/StatType.h"

namespace Pellmar::UI {

// Editor data ("Stat Item View Data", file "StatItemViewData"): the icon and the description
// text of each stat type. Lookups take the first row of a type.
class StatItemViewsData : public Engine::Asset {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.StatItemViewsData";

    struct StatItemViewData {
        MetaGame::StatType Type = MetaGame::StatType::Attack;
        // Resource path of the sprite; empty for none.
        std::string Icon;
        std::string Description;

        static void DescribeFields(Engine::FieldTable<StatItemViewData> fields);
    };

    static void DescribeFields(Engine::FieldTable<StatItemViewsData> fields);

    std::vector<StatItemViewData> Data;

    std::span<const StatItemViewData> ViewData() const { return Data; }
    // The first row of `type`, or null.
    const StatItemViewData* Find(MetaGame::StatType type) const;
};

}  // namespace Pellmar::UI
