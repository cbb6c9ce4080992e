#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace Pellmar::Configs {

// One enemy placed on one battlefield slot.
struct EnemySlotPair {
    // The id of a battlefield slot.
    std::string SlotId;
    // The id of a unit config.
    std::string EnemyId;

    static const Engine::Json::Record<EnemySlotPair>& JsonRecord();
};

struct Wave {
    std::vector<EnemySlotPair> EnemySlotPairs;

    static const Engine::Json::Record<Wave>& JsonRecord();
};

struct BossFight {
    std::string BackGroundSkinId;
    std::string EnemyId;
    float Time = 0.0f;

    static const Engine::Json::Record<BossFight>& JsonRecord();
};

// A level: its waves, then its boss. Also stored as an editor-set value in the config bundle.
struct LevelConfig {
    std::optional<std::string> Id = "default_id";
    int SerialNumber = 0;
    std::optional<std::vector<Wave>> Waves;
    std::optional<::Pellmar::Configs::BossFight> BossFight;
    std::optional<std::string> BackGroundSkinId;

    static const Engine::Json::Record<LevelConfig>& JsonRecord();
};

}  // namespace Pellmar::Configs
