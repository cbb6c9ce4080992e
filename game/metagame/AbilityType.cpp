/*
 * Converts AbilityType to its snake_case id and back. Writing goes through the switch, while
 * reading goes through CastToEnum and the Members table, so a new member needs an entry in both,
 * and its id without underscores must match the member name ignoring case.
 */
#include "game/metagame/AbilityType.h"

#include "game/configs/StringExtension.h"

namespace Pellmar::MetaGame {

std::string ToStringId(AbilityType statType) {
    switch (statType) {
        case AbilityType::ExplosiveShell: return "explosive_shell";
        case AbilityType::LightningStrike: return "lightning_strike";
        case AbilityType::KamikazeBots: return "kamikaze_bots";
        case AbilityType::MolotovCocktail: return "molotov_cocktail";
    }
    // Reached only by a cast value such as 7; the call never returns, so no return statement is
    // needed.
    Detail::ThrowEnumOutOfRange("statType", static_cast<long long>(statType));
}

}  // namespace Pellmar::MetaGame

std::string Engine::Json::EnumTraits<Pellmar::MetaGame::AbilityType>::ToStringId(Pellmar::MetaGame::AbilityType value) {
    return Pellmar::MetaGame::ToStringId(value);
}

Pellmar::MetaGame::AbilityType Engine::Json::EnumTraits<Pellmar::MetaGame::AbilityType>::FromStringId(
    std::string_view stringId) {
    return Pellmar::MetaGame::CastToEnum<Pellmar::MetaGame::AbilityType>(stringId);
}
