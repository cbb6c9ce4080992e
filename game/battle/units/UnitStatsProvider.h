#pragma once

#include <string>

#include "game/configs/UnitConfig.h"
#include "game/metagame/IStatsProvider.h"

namespace Pellmar::GamePlay {

// The stats of an enemy or boss, read from its unit config at each call (no copy is kept, so a
// change of the config shows at the next read). The config is not owned and must outlive the
// provider.
class UnitStatsProvider final : public IStatsProvider {
public:
    explicit UnitStatsProvider(const Configs::UnitConfig& config) : _config(config) {}

    float Attack() const override;
    float HitPoints() const override;
    float AttackSpeed() const override;
    float CriticalHitChance() const override;
    float CriticalHitDamage() const override;
    float HitPointsRecovery() const override;
    std::string Header() const override;

private:
    const Configs::UnitConfig& _config;
};

}  // namespace Pellmar::GamePlay
