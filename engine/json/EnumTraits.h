#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Engine::Json {

// Describes an enumeration to the JSON layer and to string-id readers. Specialise it next to
// the enumeration:
//   template <> struct Engine::Json::EnumTraits<Color> {
//       static constexpr std::string_view FullName = "Game.Color";
//       static constexpr std::array<std::pair<std::string_view, Color>, 2> Members{{{"Red", Color::Red}, ...}};
//   };
// It may also give `static std::string ToStringId(T)` and `static T FromStringId(std::string_view)`
// for members that are written as string ids.
template <class T>
struct EnumTraits;

template <class T>
concept DescribedEnum = std::is_enum_v<T> && requires {
    { EnumTraits<T>::FullName } -> std::convertible_to<std::string_view>;
    EnumTraits<T>::Members;
};

template <class T>
concept StringIdEnum = DescribedEnum<T> && requires(T value, std::string_view text) {
    EnumTraits<T>::ToStringId(value);
    { EnumTraits<T>::FromStringId(text) } -> std::same_as<T>;
};

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The member whose name is `name` (exact match first, then ignoring ASCII case).
template <DescribedEnum T>
std::optional<T> FindEnumMember(std::string_view name) {
    for (const auto& [memberName, value] : EnumTraits<T>::Members) {
        if (memberName == name) return value;
    }
    for (const auto& [memberName, value] : EnumTraits<T>::Members) {
        if (EqualsIgnoringCase(memberName, name)) return value;
    }
    return std::nullopt;
}

// The member with the underlying value `value`, if one is defined.
template <DescribedEnum T>
std::optional<T> FindEnumValue(long long value) {
    for (const auto& member : EnumTraits<T>::Members) {
        if (static_cast<long long>(member.second) == value) return member.second;
    }
    return std::nullopt;
}

template <DescribedEnum T>
bool IsDefined(T value) {
    return FindEnumValue<T>(static_cast<long long>(value)).has_value();
}

// The declared name of `value`, or empty for an undefined value.
template <DescribedEnum T>
std::string_view EnumName(T value) {
    for (const auto& member : EnumTraits<T>::Members) {
        if (member.second == value) return member.first;
    }
    return {};
}

}  // namespace Engine::Json
