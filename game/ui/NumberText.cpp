/*
 * Number formatting in two steps: a value becomes text, and FormatText then puts that text into a
 * pattern such as "LV {0}". Nothing here keeps state.
 */
#include "game/ui/NumberText.h"

#include <charconv>
#include <cmath>

namespace Pellmar::UI {

std::string ToText(int value) { return std::to_string(value); }

std::string ToText(float value) {
    // to_chars would write "nan" and "inf" for these, so both are answered before it runs.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0.0f ? "Infinity" : "-Infinity";
    // to_chars never looks at the locale, unlike the stream and printf families.
    char buffer[32];
    // With precision 7 the longest results, such as "-1.234567e-38", take 13 characters, so 32 are
    // enough and the error code needs no check. No terminator is written: result.ptr marks the
    // end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return std::string(buffer, result.ptr);
}

std::string ToText(const Engine::Decimal& value) { return value.ToString(); }

std::string FormatText(std::string_view format, std::string_view argument) {
    const std::size_t at = format.find("{0}");
    if (at == std::string_view::npos) return std::string(format);
    std::string text;
    text.reserve(format.size() + argument.size());
    // For "LV {0}" and "12", at is 3: "LV ", then "12", then the rest from index 6, which is empty
    // here.
    text.append(format.substr(0, at)).append(argument).append(format.substr(at + 3));
    return text;
}

}  // namespace Pellmar::UI
