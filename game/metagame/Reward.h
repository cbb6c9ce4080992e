#pragma once

#include <memory>
#include <vector>

#include "game/configs/RewardConfig.h"
#include "game/metagame/RewardItem.h"

namespace Pellmar::MetaGame {

// A list of reward items, applied in order.
class Reward {
public:
    virtual ~Reward() = default;
    virtual const std::vector<std::shared_ptr<RewardItem>>& Items() const = 0;

protected:
    Reward() = default;
};

// The items of one record of the rewards table, all made at construction.
class ConfiguredReward final : public Reward {
public:
    // Throws Engine::Exception for a record without "items", an item type that names no
    // reward type, or a negative count.
    explicit ConfiguredReward(const Configs::RewardConfig& config);

    const std::vector<std::shared_ptr<RewardItem>>& Items() const override { return _items; }

private:
    static std::shared_ptr<RewardItem> CreateItem(const Configs::RewardItemConfig& itemConfig);

    std::vector<std::shared_ptr<RewardItem>> _items;
};

// A reward of items made at run time.
class DynamicReward final : public Reward {
public:
    explicit DynamicReward(std::vector<std::shared_ptr<RewardItem>> items) : _items(std::move(items)) {}

    const std::vector<std::shared_ptr<RewardItem>>& Items() const override { return _items; }

private:
    std::vector<std::shared_ptr<RewardItem>> _items;
};

}  // namespace Pellmar::MetaGame
