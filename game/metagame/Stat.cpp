#include "game/metagame/Stat.h"

#include <string>

#include "engine/core/Exception.h"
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
    CheckLevel(level);
    _statValue.SetValue(ValueAt(level));
}

void Stat::CheckLevel(int level) const {
    if (level < MinLevel) {
        throw Engine::Exception("The stat '" + ToStringId(_type) + "' can't have level " + std::to_string(level) +
                                ": levels start at " + std::to_string(MinLevel) + ".");
    }
}

float Stat::ValueAt(int level) const {
    // Product first, then the sum, both in float: the saved levels must give the same values
    // on every machine. The level is at least 1, so level - 1 cannot overflow.
    const float step = _stepValue * static_cast<float>(level - 1);
    return _baseValue + step;
}

void Stat::Upgrade() {
    if (IsAtMaxLevel()) throw Engine::Exception("The stat '" + ToStringId(_type) + "' is at its highest level.");
    _statLevel.SetValue(_statLevel.Value() + 1);
    _statValue.SetValue(ValueAt(_statLevel.Value()));
}

void Stat::UpdateLevel(int level) {
    CheckLevel(level);
    _statLevel.SetValue(level);
    _statValue.SetValue(ValueAt(level));
}

}  // namespace Pellmar::MetaGame
