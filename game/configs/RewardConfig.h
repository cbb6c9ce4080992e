#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

namespace Pellmar::Configs {

// No member 0.
enum class RewardType { Soft = 1, Hard = 2 };

struct RewardItemConfig {
    // The kind of item parsed from the string id on every call; throws Engine::Exception
    // "Can't parse stringId: ..." when it names no member, so a bad type fails only when paid.
    ::Pellmar::Configs::RewardType Type() const;

    // The string id of the kind of item ("soft").
    std::string RewardType;
    int Count = 0;
    // Not read.
    std::optional<std::string> SourceId;

    static const Engine::Json::Record<RewardItemConfig>& JsonRecord();
};

struct RewardConfig {
    std::optional<std::vector<RewardItemConfig>> Items;
    std::optional<std::string> Id;

    static const Engine::Json::Record<RewardConfig>& JsonRecord();
};

}  // namespace Pellmar::Configs

template <>
struct Engine::Json::EnumTraits<Pellmar::Configs::RewardType> {
    static constexpr std::string_view FullName = "Pellmar.Configs.RewardType";
    static constexpr std::array<std::pair<std::string_view, Pellmar::Configs::RewardType>, 2> Members{{
        {"Soft", Pellmar::Configs::RewardType::Soft},
        {"Hard", Pellmar::Configs::RewardType::Hard},
    }};
};
