#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/FieldCodecs.h"

namespace Engine::Detail {

// Reads an enumeration field written by name (as data authors write it) or by number.
template <class E, std::size_t N>
void ReadNamedEnum(E& target, const rapidjson::Value& json, FieldReadContext& context,
                   const std::pair<std::string_view, E> (&names)[N]) {
    if (json.IsString()) {
        const std::string_view text(json.GetString(), json.GetStringLength());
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
    if (!json.IsInt()) context.Fail("expected a name or a number, found " + JsonKind(json));
    const int raw = json.GetInt();
    for (const auto& [name, value] : names) {
        if (static_cast<int>(value) == raw) {
            target = value;
            return;
        }
    }
    context.Fail("no value numbered " + std::to_string(raw));
}

}  // namespace Engine::Detail
