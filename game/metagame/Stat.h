#pragma once

#include <limits>
#include <memory>

#include "engine/reactive/ReactiveProperty.h"
#include "game/metagame/IReadOnlyMoney.h"
#include "game/metagame/StatType.h"

namespace Pellmar::MetaGame {

// One hero stat as the upgrade list sees it.
class IReadOnlyStat {
public:
    virtual ~IReadOnlyStat() = default;
    virtual StatType Type() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<int>& StatLevel() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<float>& StatValue() const = 0;
    // What one more level costs: 5 "soft" at every level.
    virtual const IReadOnlyMoney& UpgradePrice() const = 0;
};

class IStat : public IReadOnlyStat {
public:
    // One level up: the level notifies, then the value (when it changed).
    virtual void Upgrade() = 0;
    virtual void UpdateLevel(int level) = 0;
};

// A stat whose value at level n is baseValue + stepValue * (n - 1), in single precision.
// Levels run from MinLevel to MaxLevel: the constructor and UpdateLevel throw
// Engine::Exception for a level below MinLevel, Upgrade for one past MaxLevel.
class Stat final : public IStat {
public:
    static constexpr int MinLevel = 1;
    static constexpr int MaxLevel = std::numeric_limits<int>::max();

    Stat(StatType type, float baseValue, float stepValue, int level);

    void Upgrade() override;
    void UpdateLevel(int level) override;
    bool IsAtMaxLevel() const { return _statLevel.Value() == MaxLevel; }
    StatType Type() const override { return _type; }
    const Engine::IReadOnlyReactiveProperty<int>& StatLevel() const override { return _statLevel; }
    const Engine::IReadOnlyReactiveProperty<float>& StatValue() const override { return _statValue; }
    const IReadOnlyMoney& UpgradePrice() const override { return *_upgradePrice; }

private:
    void CheckLevel(int level) const;
    float ValueAt(int level) const;

    const StatType _type;
    const std::unique_ptr<IReadOnlyMoney> _upgradePrice;
    Engine::ReactiveProperty<int> _statLevel;
    Engine::ReactiveProperty<float> _statValue;
    const float _baseValue;
    const float _stepValue;
};

}  // namespace Pellmar::MetaGame
