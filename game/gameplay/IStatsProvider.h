#pragma once

#include <string>

namespace Pellmar::GamePlay {

// The fighting values of a unit, read afresh on every call.
class IStatsProvider {
public:
    virtual ~IStatsProvider() = default;

    // Damage of a normal strike.
    virtual float Attack() const = 0;
    // Full hit points.
    virtual float HitPoints() const = 0;
    // Strikes per second.
    virtual float AttackSpeed() const = 0;
    // Chance of a critical strike in percent (against a roll of 0 to 100).
    virtual float CriticalHitChance() const = 0;
    // Extra damage of a critical strike in percent of Attack.
    virtual float CriticalHitDamage() const = 0;
    // Hit points regained per second.
    virtual float HitPointsRecovery() const = 0;
    // Text shown above the unit.
    virtual std::string Header() const = 0;
};

}  // namespace Pellmar::GamePlay
