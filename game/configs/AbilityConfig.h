/*
 * Defines one ability row and how its quality is spelled as text. The row gives out its
 * key-to-member mapping through JsonRecord, and the EnumTraits specialisation pairs each
 * enumerator with its name.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/json/Json.h"

namespace Pellmar::Configs {

enum class AbilityQuality { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };

// One ability of the abilities table. Nothing reads Quality or CustomParams.
struct AbilityConfig {
    std::optional<std::string> Id;
    // Seconds between activations.
    float Cooldown = 5.0f;
    AbilityQuality Quality = AbilityQuality::Common;
    std::optional<Engine::OrderedMap<std::string, Engine::Json::Value>> CustomParams;

    static const Engine::Json::Record<AbilityConfig>& JsonRecord();
};

}  // namespace Pellmar::Configs

template <>
struct Engine::Json::EnumTraits<Pellmar::Configs::AbilityQuality> {
    static constexpr std::string_view FullName = "Pellmar.Configs.AbilityQuality";
    // The size is written out: a sixth pair without raising it does not compile, while raising it
    // without a pair leaves an entry with an empty name and Common.
    static constexpr std::array<std::pair<std::string_view, Pellmar::Configs::AbilityQuality>, 5> Members{{
        {"Common", Pellmar::Configs::AbilityQuality::Common},
        {"Uncommon", Pellmar::Configs::AbilityQuality::Uncommon},
        {"Rare", Pellmar::Configs::AbilityQuality::Rare},
        {"Epic", Pellmar::Configs::AbilityQuality::Epic},
        {"Legendary", Pellmar::Configs::AbilityQuality::Legendary},
    }};
};
