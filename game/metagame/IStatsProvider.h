#pragma once

#include <string>

namespace Pellmar::GamePlay {

// Where a unit's fighting numbers come from: the Player for the hero, a UnitStatsProvider over
// a unit config for enemies and bosses. Values are read at the moment they are asked for, so a
// change shows at the next read. A provider may throw for a value it cannot give.
class IStatsProvider {
public:
    virtual ~IStatsProvider() = default;

    // Damage of a normal strike.
    virtual float Attack() const = 0;
    // Full hit points.
    virtual float HitPoints() const = 0;
    // Strikes per second.
    virtual float AttackSpeed() const = 0;
    // Chance of a critical strike in percent, compared with a roll of 0 to 100.
    virtual float CriticalHitChance() const = 0;
    // Extra damage of a critical strike, in percent of Attack.
    virtual float CriticalHitDamage() const = 0;
    // Hit points regained per second.
    virtual float HitPointsRecovery() const = 0;
    // Text shown above the unit.
    virtual std::string Header() const = 0;
};

}  // namespace Pellmar::GamePlay
