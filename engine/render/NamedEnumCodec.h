/*
 * Turns a JSON string or number into an enumeration value by searching the caller's table of names
 * and values. Both forms use the same table, so a number with no entry there is refused like an
 * unknown name. The steps after a Fail call count on it not returning.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/FieldCodecs.h"

namespace Engine::Detail {

// Reads an enumeration field written by name (as data authors write it) or by number.
template <class E, std::size_t N>
void ReadNamedEnum(E& target, const Json::Value& json, FieldReadContext& context,
                   const std::pair<std::string_view, E> (&names)[N]) {
    if (json.GetKind() == Json::Kind::String) {
        const std::string_view text = json.Text();
        for (const auto& [name, value] : names) {
            if (name == text) {
                target = value;
                return;
            }
        }
        std::string known;
        for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + std::string(name);
        context.Fail("unknown value \"" + std::string(text) + "\" (expected one of " + known + ")");
    }
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    bool isSigned = false;
    // isSigned tells which of the two results holds the number. Either must fit an int, so that
    // the cast below loses nothing: an unsigned 3000000000 is above 2147483647 and is refused.
    const bool isInt = json.GetKind() == Json::Kind::Number &&
                       ReadIntegerText(json.Text(), signedValue, unsignedValue, isSigned) &&
                       (isSigned ? signedValue >= std::numeric_limits<int>::min()
                                 : unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()));
    if (!isInt) context.Fail("expected a name or a number, found " + JsonKind(json));
    const int raw = isSigned ? static_cast<int>(signedValue) : static_cast<int>(unsignedValue);
    for (const auto& [name, value] : names) {
        if (static_cast<int>(value) == raw) {
            target = value;
            return;
        }
    }
    context.Fail("no value numbered " + std::to_string(raw));
}

}  // namespace Engine::Detail
