#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Decimal.h"
#include "engine/json/Json.h"
#include "framework/metacore/TransferModel.h"

namespace Pellmar::MetaGame {

// An id with one value ({"id":"attack","value":2}).
template <class T>
struct EntityValueTransferModel {
    std::string Id;
    T Value{};

    static const Engine::Json::Record<EntityValueTransferModel>& JsonRecord() {
        static const auto record = Engine::Json::Record<EntityValueTransferModel>()
                                       .Member("id", &EntityValueTransferModel::Id)
                                       .Member("value", &EntityValueTransferModel::Value);
        return record;
    }
};

// The saved record of the player ("player-data"). Members missing from a file stay empty;
// the game always writes all of them, "id" last.
class PlayerTransferModel final : public Orvelt::MetaCore::JsonTransferModel<PlayerTransferModel> {
public:
    using ValueList = std::vector<EntityValueTransferModel<int>>;

    // Stat string id and level, in the order the player lists its stats.
    std::optional<ValueList> StatsLevels;
    // Currency id to amount, in wallet order.
    std::optional<Engine::OrderedMap<std::string, Engine::Decimal>> Money;
    // Ability id and level.
    std::optional<ValueList> AcquiredAbilities;
    // Slot id to ability id; empty for an empty slot. Written, never applied.
    std::optional<Engine::OrderedMap<std::string, std::optional<std::string>>> EquippedAbilities;
    // Ability id and level count.
    std::optional<ValueList> AbilityUpgradeTokens;

    static const Engine::Json::Record<PlayerTransferModel>& JsonRecord();

protected:
    // Six stats at level 1 (critical-hit damage before chance), "soft" 0 and "hard" 0.
    std::unique_ptr<Orvelt::MetaCore::TransferModel> CreateDefaultInstance() const override;
};

}  // namespace Pellmar::MetaGame
