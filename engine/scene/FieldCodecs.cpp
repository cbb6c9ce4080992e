/*
 * Holds the parsing that the FieldCodec templates share and that needs no template parameter.
 * Helpers given a FieldReadContext report bad input by throwing through Fail, while
 * ReadIntegerText, ReadColorText and OnlyStringMember return false or null so the codec can word
 * the error. Integers are parsed straight from the JSON text, so large 64-bit values lose no
 * digits in a double.
 */
#include "engine/scene/FieldCodecs.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace Engine::Detail {

std::string JsonKind(const Json::Value& json) { return Json::DescribeKind(json.GetKind()); }

void RefuseRepeatedKeys(const Json::Value& object, FieldReadContext& context, const char* what) {
    if (const std::string* name = Json::FindRepeatedKey(object)) {
        context.Fail(std::string("the ") + what + " '" + *name + "' is given twice");
    }
}

bool ReadIntegerText(const std::string& text, std::int64_t& signedValue, std::uint64_t& unsignedValue, bool& isSigned) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (text.find_first_of(".eE") != std::string::npos) return false;
    isSigned = text.starts_with('-');
    const auto result =
        isSigned ? std::from_chars(begin, end, signedValue) : std::from_chars(begin, end, unsignedValue);
    // The text must be consumed whole and fit 64 bits: 18446744073709551616 (2^64) sets an error
    // code and gives false.
    return result.ec == std::errc() && result.ptr == end;
}

double ReadDouble(const Json::Value& json, FieldReadContext& context) {
    const std::string& text = json.Text();
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        context.Fail("the number " + text + " is out of range");
    return value;
}

const std::string* OnlyStringMember(const Json::Value& json, std::string_view name) {
    // The size test guards front() and makes an extra key a mismatch.
    if (json.GetKind() != Json::Kind::Object || json.Members().size() != 1) return nullptr;
    const auto& [key, value] = json.Members().front();
    return key == name && value.GetKind() == Json::Kind::String ? &value.Text() : nullptr;
}

void ReadNumberArray(const Json::Value& json, FieldReadContext& context, float* out, std::size_t minCount,
                     std::size_t maxCount, const char* expected) {
    const auto& items = json.Items();
    // The count is checked before any write, so out needs room for maxCount floats. Slots past the
    // array's end keep the caller's defaults: [1, 2] read as a Vector3 leaves z at 0.
    if (json.GetKind() != Json::Kind::Array || items.size() < minCount || items.size() > maxCount) {
        context.Fail(std::string("expected ") + expected + ", found " + JsonKind(json));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].GetKind() != Json::Kind::Number)
            context.Fail(std::string("expected ") + expected + ", found " + JsonKind(json));
        out[i] = static_cast<float>(ReadDouble(items[i], context));
    }
}

bool ReadColorText(const std::string& text, Color& color) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Seven characters fill three channels and leave alpha at 1. In "#FF8000" the pair 80 gives 8
    // * 16 + 0 = 128, then 128 / 255, about 0.502.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int value = 0;
        for (std::size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
            int digit = 0;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = 10 + c - 'a';
            else return false;
            value = value * 16 + digit;
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    // Assigned only after every digit has parsed, so a false return leaves color unchanged.
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

}  // namespace Engine::Detail
