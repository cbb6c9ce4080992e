#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Json {

// The deepest nesting of arrays and objects any of the engine's JSON readers accepts.
inline constexpr std::size_t MaxDepth = 256;

struct DocumentError {
    std::size_t Offset = 0;
    // RapidJSON's English message, or "nesting deeper than 256 levels."
    std::string Message;
};

// Parses `text` into `document` without recursion and refuses nesting deeper than MaxDepth,
// so hostile files cannot exhaust the stack. Returns the error, or nothing on success.
std::optional<DocumentError> ParseBounded(std::string_view text, rapidjson::Document& document);

}  // namespace Engine::Json
