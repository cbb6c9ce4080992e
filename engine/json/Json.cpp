#include "engine/json/Json.h"

namespace Engine::Json::Detail {

bool IsIntegralLiteral(std::string_view text) {
    std::size_t at = text.starts_with('-') ? 1 : 0;
    if (at == text.size()) return false;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
    }
    return true;
}

namespace {

// Shortest round-trip digits, exponent mark in capitals, and a ".0" on integral values, so a
// float reads back as the same float and never looks like an integer.
template <class F>
std::string FormatFloating(F value) {
    if (!std::isfinite(value)) throw JsonException("Can't write NaN or infinity as JSON");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    if (text.find_first_of(".E") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::string FormatFloat(float value) { return FormatFloating(value); }
std::string FormatDouble(double value) { return FormatFloating(value); }

double ReadDouble(const Value& value, ReadContext& context) {
    if (value.GetKind() != Kind::Number) context.FailKind("a number", value);
    const std::string& text = value.Text();
    double result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size()) {
        context.Fail("the number " + Excerpt(text) + " is out of range");
    }
    return result;
}

}  // namespace Engine::Json::Detail
