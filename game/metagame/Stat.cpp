#include "game/metagame/Stat.h"

#include "game/metagame/CurrencyType.h"
#include "game/metagame/Money.h"

namespace Pellmar::MetaGame {

Stat::Stat(StatType type, float baseValue, float stepValue, int level)
    : _type(type),
      _upgradePrice(Money::Of(ToStringId(CurrencyType::Soft), Engine::Decimal(5))),
      _statLevel(level),
      _statValue(0.0f),
      _baseValue(baseValue),
      _stepValue(stepValue) {
    _statValue.SetValue(ValueAt(level));
}

float Stat::ValueAt(int level) const {
    // Product first, then the sum, both in float: the saved levels must give the same values
    // on every machine.
    const float step = _stepValue * static_cast<float>(level - 1);
    return _baseValue + step;
}

void Stat::Upgrade() {
    _statLevel.SetValue(_statLevel.Value() + 1);
    _statValue.SetValue(ValueAt(_statLevel.Value()));
}

void Stat::UpdateLevel(int level) {
    _statLevel.SetValue(level);
    _statValue.SetValue(ValueAt(level));
}

}  // namespace Pellmar::MetaGame
