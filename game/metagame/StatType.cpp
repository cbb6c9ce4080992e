/*
 * Maps stats to their string ids and back. StringIdOf holds the ids, and both ToStringId and the
 * JSON trait go through it, so writing has a single source; reading goes through CastToEnum.
 */
#include "game/metagame/StatType.h"

#include "game/configs/StringExtension.h"

namespace Pellmar::MetaGame {

std::string ToStringId(StatType statType) { return std::string(StringIdOf(statType)); }

// The views point at string literals, so they stay valid for the whole run.
std::string_view StringIdOf(StatType statType) {
    switch (statType) {
        case StatType::Attack: return "attack";
        case StatType::HitPoints: return "hit_points";
        case StatType::AttackSpeed: return "attack_speed";
        case StatType::CriticalHitChance: return "critical_hit_chance";
        case StatType::CriticalHitDamage: return "critical_hit_damage";
        case StatType::HitPointsRecovery: return "hit_points_recovery";
    }
    // With no default case above, a compiler can warn about a new member without an id. A value
    // cast from outside the enum, such as 6, ends here.
    Detail::ThrowEnumOutOfRange("statType", static_cast<long long>(statType));
}

}  // namespace Pellmar::MetaGame

std::string Engine::Json::EnumTraits<Pellmar::MetaGame::StatType>::ToStringId(Pellmar::MetaGame::StatType value) {
    return Pellmar::MetaGame::ToStringId(value);
}

Pellmar::MetaGame::StatType Engine::Json::EnumTraits<Pellmar::MetaGame::StatType>::FromStringId(
    std::string_view stringId) {
    return Pellmar::MetaGame::CastToEnum<Pellmar::MetaGame::StatType>(stringId);
}
