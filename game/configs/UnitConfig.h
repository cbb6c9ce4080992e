#pragma once

#include <optional>
#include <string>

#include "engine/json/Json.h"

namespace Pellmar::Configs {

// The fighting values of one unit (enemy, boss or the video battle's hero), its reward and
// its skin. Also stored as an editor-set value in the battle's config bundle.
struct UnitConfig {
    std::optional<std::string> Id;
    std::string Header;
    int Attack = 0;
    int HitPoints = 0;
    int AttackSpeed = 0;
    int CriticalHitChance = 0;
    int CriticalHitDamage = 0;
    int HitPointsRecovery = 0;
    // A reward id of the rewards table, paid when the unit is killed.
    std::string RewardForKill = "default-reward";
    // A layout key of the gameplay layout storage.
    std::string SkinId = "default-unit";

    static const Engine::Json::Record<UnitConfig>& JsonRecord();
};

}  // namespace Pellmar::Configs
