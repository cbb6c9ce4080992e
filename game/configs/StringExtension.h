#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Exception.h"
#include "engine/core/Strings.h"
#include "engine/json/EnumTraits.h"

namespace Pellmar::MetaGame {

// Reads a string id ("hit_points", "HitPoints", "HIT_POINTS") as a member of T: every "_" is
// dropped and the rest matched against the member names ignoring case. A string of decimal
// digits is taken as a member's value, but only when it names a defined member. Anything else
// gives nothing.
template <Engine::Json::DescribedEnum T>
std::optional<T> TryCastToEnum(std::string_view stringId) {
    std::string name;
    name.reserve(stringId.size());
    for (char c : stringId) {
        if (c != '_') name.push_back(c);
    }
    const bool digits = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        long long value = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
        if (error == std::errc() && end == name.data() + name.size()) {
            if (auto member = Engine::Json::FindEnumValue<T>(value)) return *member;
        }
    } else if (!name.empty()) {
        if (auto member = Engine::Json::FindEnumMember<T>(name)) return *member;
    }
    return std::nullopt;
}

// TryCastToEnum's member; anything else throws Engine::Exception "Can't parse stringId: {0}
// to enum of type {1}".
template <Engine::Json::DescribedEnum T>
T CastToEnum(std::string_view stringId) {
    if (const std::optional<T> member = TryCastToEnum<T>(stringId)) return *member;
    throw Engine::Exception("Can't parse stringId: " + Engine::Excerpt(stringId) + " to enum of type " +
                            std::string(Engine::Json::EnumTraits<T>::FullName));
}

namespace Detail {
// Engine::Exception with the argument-out-of-range message for an undefined enum value.
[[noreturn]] void ThrowEnumOutOfRange(const char* parameter, long long value);
}  // namespace Detail

}  // namespace Pellmar::MetaGame
