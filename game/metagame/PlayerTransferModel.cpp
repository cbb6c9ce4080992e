/*
 * Binds the player's record to its JSON keys and builds the default record. That default has the
 * stats and the "soft" amount that Player::ApplyUpdate insists on.
 */
#include "game/metagame/PlayerTransferModel.h"

#include "game/metagame/CurrencyType.h"
#include "game/metagame/StatType.h"

namespace Pellmar::MetaGame {

const Engine::Json::Record<PlayerTransferModel>& PlayerTransferModel::JsonRecord() {
    // These strings are the keys in existing saves, so changing one would leave its member empty
    // on loading; note that AcquiredAbilities is stored as "acquired_properties". Inherits comes
    // last to put the base's "id" at the end.
    static const auto record = Engine::Json::Record<PlayerTransferModel>()
                                   .Member("stats_levels", &PlayerTransferModel::StatsLevels)
                                   .Member("money", &PlayerTransferModel::Money)
                                   .Member("acquired_properties", &PlayerTransferModel::AcquiredAbilities)
                                   .Member("equipped_abilities", &PlayerTransferModel::EquippedAbilities)
                                   .Member("ability_upgrade_tokens", &PlayerTransferModel::AbilityUpgradeTokens)
                                   .Inherits(Orvelt::MetaCore::TransferModel::JsonRecord());
    return record;
}

std::unique_ptr<Orvelt::MetaCore::TransferModel> PlayerTransferModel::CreateDefaultInstance() const {
    auto model = std::make_unique<PlayerTransferModel>();
    ValueList stats;
    for (StatType type : {StatType::Attack, StatType::HitPoints, StatType::AttackSpeed, StatType::CriticalHitDamage,
                          StatType::CriticalHitChance, StatType::HitPointsRecovery}) {
        // Level 1 is the lowest that ApplyUpdate accepts. The order matters too, since a new
        // player creates its stats, and later saves them, in this order.
        stats.push_back({ToStringId(type), 1});
    }
    model->StatsLevels = std::move(stats);
    Engine::OrderedMap<std::string, Engine::Decimal> money;
    money.Add(ToStringId(CurrencyType::Soft), Engine::Decimal(0));
    money.Add(ToStringId(CurrencyType::Hard), Engine::Decimal(0));
    model->Money = std::move(money);
    return model;
}

}  // namespace Pellmar::MetaGame
