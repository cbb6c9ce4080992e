#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/json/EnumTraits.h"

namespace Pellmar::MetaGame {

enum class AbilityType {
    ExplosiveShell = 0,
    LightningStrike = 1,
    KamikazeBots = 2,
    MolotovCocktail = 3,
};

// The lower-case snake_case id written in configs and the save file. Throws Engine::Exception
// (argument out of range) for a value that names no member.
std::string ToStringId(AbilityType statType);

}  // namespace Pellmar::MetaGame

template <>
struct Engine::Json::EnumTraits<Pellmar::MetaGame::AbilityType> {
    static constexpr std::string_view FullName = "Pellmar.MetaGame.AbilityType";
    static constexpr std::array<std::pair<std::string_view, Pellmar::MetaGame::AbilityType>, 4> Members{
        {{"ExplosiveShell", Pellmar::MetaGame::AbilityType::ExplosiveShell},
         {"LightningStrike", Pellmar::MetaGame::AbilityType::LightningStrike},
         {"KamikazeBots", Pellmar::MetaGame::AbilityType::KamikazeBots},
         {"MolotovCocktail", Pellmar::MetaGame::AbilityType::MolotovCocktail}}};
    static std::string ToStringId(Pellmar::MetaGame::AbilityType value);
    static Pellmar::MetaGame::AbilityType FromStringId(std::string_view stringId);
};
