#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/json/EnumTraits.h"

namespace Pellmar::MetaGame {

enum class StatType {
    Attack = 0,
    HitPoints = 1,
    AttackSpeed = 2,
    CriticalHitChance = 3,
    CriticalHitDamage = 4,
    HitPointsRecovery = 5,
};

// The lower-case snake_case id written in configs and the save file. Throws Engine::Exception
// (argument out of range) for a value that names no member.
std::string ToStringId(StatType statType);
// The same id without making a string (for the save, written on every kill).
std::string_view StringIdOf(StatType statType);

}  // namespace Pellmar::MetaGame

template <>
struct Engine::Json::EnumTraits<Pellmar::MetaGame::StatType> {
    static constexpr std::string_view FullName = "Pellmar.MetaGame.StatType";
    static constexpr std::array<std::pair<std::string_view, Pellmar::MetaGame::StatType>, 6> Members{
        {{"Attack", Pellmar::MetaGame::StatType::Attack},
         {"HitPoints", Pellmar::MetaGame::StatType::HitPoints},
         {"AttackSpeed", Pellmar::MetaGame::StatType::AttackSpeed},
         {"CriticalHitChance", Pellmar::MetaGame::StatType::CriticalHitChance},
         {"CriticalHitDamage", Pellmar::MetaGame::StatType::CriticalHitDamage},
         {"HitPointsRecovery", Pellmar::MetaGame::StatType::HitPointsRecovery}}};
    static std::string ToStringId(Pellmar::MetaGame::StatType value);
    static Pellmar::MetaGame::StatType FromStringId(std::string_view stringId);
};
