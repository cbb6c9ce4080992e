#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/json/EnumTraits.h"

namespace Pellmar::MetaGame {

// No member 0.
enum class CurrencyType {
    Soft = 1,
    Hard = 2,
};

// The lower-case snake_case id written in configs and the save file. Throws Engine::Exception
// (argument out of range) for a value that names no member.
std::string ToStringId(CurrencyType statType);

}  // namespace Pellmar::MetaGame

template <>
struct Engine::Json::EnumTraits<Pellmar::MetaGame::CurrencyType> {
    static constexpr std::string_view FullName = "Pellmar.MetaGame.CurrencyType";
    static constexpr std::array<std::pair<std::string_view, Pellmar::MetaGame::CurrencyType>, 2> Members{
        {{"Soft", Pellmar::MetaGame::CurrencyType::Soft}, {"Hard", Pellmar::MetaGame::CurrencyType::Hard}}};
    static std::string ToStringId(Pellmar::MetaGame::CurrencyType value);
    static Pellmar::MetaGame::CurrencyType FromStringId(std::string_view stringId);
};
