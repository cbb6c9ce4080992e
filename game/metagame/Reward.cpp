/*
 * Turns a rewards table record into reward items while the reward is being constructed, so a bad
 * record fails there and not halfway through handing items out. Table items become money of one
 * currency; upgrade token items are built directly from a token.
 */
#include "game/metagame/Reward.h"

#include <utility>

#include "engine/core/Exception.h"
#include "game/metagame/CurrencyType.h"
#include "game/metagame/Money.h"

namespace Pellmar::MetaGame {

MoneyRewardItem::MoneyRewardItem(const std::string& currencyId, Engine::Decimal amount)
    : _money(Money::Of(currencyId, amount)) {}

UpgradeTokenRewardItem::UpgradeTokenRewardItem(std::shared_ptr<UpgradeToken> token) : _token(std::move(token)) {
    if (!_token) throw Engine::Exception("Can't make a reward item of a null upgrade token.");
}

ConfiguredReward::ConfiguredReward(const Configs::RewardConfig& config) {
    if (!config.Items) {
        throw Engine::Exception("Reward with id: " + config.Id.value_or("") + " has no \"items\".");
    }
    // If one item throws, the whole constructor fails, so a reward holding only some of its items
    // can't exist.
    for (const Configs::RewardItemConfig& item : *config.Items) _items.push_back(CreateItem(item));
}

std::shared_ptr<RewardItem> ConfiguredReward::CreateItem(const Configs::RewardItemConfig& itemConfig) {
    std::string currencyId;
    switch (itemConfig.Type()) {
        case Configs::RewardType::Soft: currencyId = ToStringId(CurrencyType::Soft); break;
        case Configs::RewardType::Hard: currencyId = ToStringId(CurrencyType::Hard); break;
        // Stops here instead of letting an item be made with an empty currency id.
        default: throw Engine::Exception("Specified argument was out of the range of valid values. (Parameter 'type')");
    }
    return std::make_shared<MoneyRewardItem>(currencyId, Engine::Decimal(itemConfig.Count));
}

}  // namespace Pellmar::MetaGame
