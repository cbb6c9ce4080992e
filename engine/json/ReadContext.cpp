/*
 * Turns a reader's position into the text of a JsonException; FailKind only words the mismatch and
 * hands it to Fail, which puts the path in front.
 */
#include "engine/json/ReadContext.h"

#include "engine/json/JsonException.h"

namespace Engine::Json {

std::string ReadContext::Path() const {
    // Parts carry their own punctuation, so ".waves", "[2]" and ".enemies" join without
    // separators.
    std::string path = "$";
    for (const std::string& part : _path) path += part;
    return path;
}

void ReadContext::Fail(std::string_view what) const {
    throw JsonException("JSON does not fit at " + Path() + ": " + std::string(what));
}

void ReadContext::FailKind(std::string_view expected, const Value& value) const {
    std::string found = DescribeKind(value.GetKind());
    if (value.GetKind() == Kind::Number || value.GetKind() == Kind::String) {
        const std::string text = Excerpt(value.Text());
        found += " (" + (value.GetKind() == Kind::String ? "\"" + text + "\"" : text) + ")";
    }
    Fail("expected " + std::string(expected) + ", found " + found);
}

}  // namespace Engine::Json
