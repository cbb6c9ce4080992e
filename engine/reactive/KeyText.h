#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine::Detail {

// A key as text for error messages; keys that have no obvious text form read "(key)".
template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        return std::string(std::string_view(key));
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<long long>(key));
    } else if constexpr (std::is_arithmetic_v<K>) {
        return std::to_string(key);
    } else {
        return "(key)";
    }
}

}  // namespace Engine::Detail
