#pragma once

#include <optional>
#include <string>

#include "engine/json/Json.h"

namespace Pellmar::Configs {

// How one stat grows: its value at level n is BaseValue + StepValue * (n - 1).
struct StatsConstants {
    std::string StatName;
    float BaseValue = 0.0f;
    float StepValue = 0.0f;

    static const Engine::Json::Record<StatsConstants>& JsonRecord();
};

// The growth of every stat, keyed by stat string id ("attack", "hit_points", ...).
struct UnitStatsConstants {
    // Starts with "attack" at base 0, step 0; a text fills this table rather than replacing it.
    Engine::OrderedMap<std::string, StatsConstants> Constants;

    UnitStatsConstants();

    static const Engine::Json::Record<UnitStatsConstants>& JsonRecord();
};

struct PlayerConfig {
    UnitStatsConstants StatsConstants;
    // Not read: the hero's skin comes from the config bundle.
    std::string SkinId = "default-unit";
    std::optional<std::string> Id;

    static const Engine::Json::Record<PlayerConfig>& JsonRecord();
};

}  // namespace Pellmar::Configs
