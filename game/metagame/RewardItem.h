#pragma once

#include <memory>
#include <string>

#include "engine/core/Decimal.h"
#include "game/metagame/IReadOnlyMoney.h"
#include "game/metagame/UpgradeToken.h"

namespace Pellmar::MetaGame {

// One thing a reward gives; appliers recognise the kinds they take.
class RewardItem {
public:
    virtual ~RewardItem() = default;

protected:
    RewardItem() = default;
};

// An amount of one currency.
class MoneyRewardItem final : public RewardItem {
public:
    // Throws Engine::Exception "Can't create currency with amount below zero." for a negative amount.
    MoneyRewardItem(const std::string& currencyId, Engine::Decimal amount);

    const IReadOnlyMoney& Money() const { return *_money; }

private:
    std::unique_ptr<IReadOnlyMoney> _money;
};

// Levels for one ability.
class UpgradeTokenRewardItem final : public RewardItem {
public:
    explicit UpgradeTokenRewardItem(std::shared_ptr<UpgradeToken> token);

    const std::shared_ptr<UpgradeToken>& Token() const { return _token; }

private:
    std::shared_ptr<UpgradeToken> _token;
};

// Whoever takes reward items (the player).
class IRewardApplier {
public:
    virtual ~IRewardApplier() = default;
    // True when the item was taken.
    virtual bool TryApply(const RewardItem& item) = 0;
};

}  // namespace Pellmar::MetaGame
