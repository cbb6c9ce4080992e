/*
 * Reads each stat from the referenced unit config when asked. Numbers are cast to float, so one
 * needing more than 24 significant bits is rounded: 16777217 becomes 16777216. Header returns a
 * string of the caller's own.
 */
#include "game/battle/units/UnitStatsProvider.h"

namespace Pellmar::GamePlay {

float UnitStatsProvider::Attack() const { return static_cast<float>(_config.Attack); }
float UnitStatsProvider::HitPoints() const { return static_cast<float>(_config.HitPoints); }
float UnitStatsProvider::AttackSpeed() const { return static_cast<float>(_config.AttackSpeed); }
float UnitStatsProvider::CriticalHitChance() const { return static_cast<float>(_config.CriticalHitChance); }
float UnitStatsProvider::CriticalHitDamage() const { return static_cast<float>(_config.CriticalHitDamage); }
float UnitStatsProvider::HitPointsRecovery() const { return static_cast<float>(_config.HitPointsRecovery); }
std::string UnitStatsProvider::Header() const { return _config.Header; }

}  // namespace Pellmar::GamePlay
