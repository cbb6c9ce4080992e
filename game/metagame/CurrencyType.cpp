/*
 * Converts CurrencyType to its lower-case id and back. Writing uses the switch and reading uses
 * CastToEnum, so "soft", "Soft" and "1" all read as Soft, while "0" throws because no member has
 * that value.
 */
#include "game/metagame/CurrencyType.h"

#include "game/configs/StringExtension.h"

namespace Pellmar::MetaGame {

std::string ToStringId(CurrencyType statType) {
    switch (statType) {
        case CurrencyType::Soft: return "soft";
        case CurrencyType::Hard: return "hard";
    }
    Detail::ThrowEnumOutOfRange("statType", static_cast<long long>(statType));
}

}  // namespace Pellmar::MetaGame

std::string Engine::Json::EnumTraits<Pellmar::MetaGame::CurrencyType>::ToStringId(
    Pellmar::MetaGame::CurrencyType value) {
    return Pellmar::MetaGame::ToStringId(value);
}

Pellmar::MetaGame::CurrencyType Engine::Json::EnumTraits<Pellmar::MetaGame::CurrencyType>::FromStringId(
    std::string_view stringId) {
    return Pellmar::MetaGame::CastToEnum<Pellmar::MetaGame::CurrencyType>(stringId);
}
