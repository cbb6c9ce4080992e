#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Json {

enum class Kind { Null, Bool, Number, String, Array, Object };

// One parsed JSON value. Numbers keep their literal text so decimals can be read exactly;
// objects keep their members in text order (duplicates included; readers let the last win).
class Value {
public:
    using Member = std::pair<std::string, Value>;

    Value() = default;
    static Value Null() { return Value(); }
    static Value Bool(bool value);
    // `literal` must be a JSON number literal; it is kept as written.
    static Value Number(std::string literal);
    static Value String(std::string text);
    static Value Array(std::vector<Value> items = {});
    static Value Object(std::vector<Member> members = {});

    Kind GetKind() const { return _kind; }
    bool IsNull() const { return _kind == Kind::Null; }
    bool AsBool() const { return _bool; }
    // The raw literal of a number, or the text of a string.
    const std::string& Text() const { return _text; }
    const std::vector<Value>& Items() const { return _items; }
    std::vector<Value>& Items() { return _items; }
    const std::vector<Member>& Members() const { return _members; }
    std::vector<Member>& Members() { return _members; }
    // The last member named `name`, or null.
    const Value* Find(std::string_view name) const;

    friend bool operator==(const Value& a, const Value& b) = default;

private:
    Kind _kind = Kind::Null;
    bool _bool = false;
    std::string _text;
    std::vector<Value> _items;
    std::vector<Member> _members;
};

// How a kind is named in failure messages ("a number", "an object").
const char* DescribeKind(Kind kind);

// The deepest nesting of arrays and objects the reader accepts, so hostile files cannot
// exhaust the stack of whoever walks the tree.
inline constexpr std::size_t MaxDepth = 256;

// Why a text is not JSON: the byte offset where reading stopped (after a byte-order mark) and
// the reader's English message ("Invalid value.", "nesting deeper than 256 levels.").
struct ParseError {
    std::size_t Offset = 0;
    std::string Message;
};

// Parses UTF-8 JSON text (an optional byte-order mark is skipped) into `value`. Answers the
// error for text that is not one well-formed JSON value in valid UTF-8, that nests deeper
// than MaxDepth levels, or whose strings escape a lone surrogate ("\udc00"); nothing on success.
std::optional<ParseError> TryParse(std::string_view text, Value& value);

// As TryParse, but throws JsonException "Not valid JSON: <message> (at offset <offset>)".
Value Parse(std::string_view text);

// The first key an object gives a second time, or null (also for a value that is no object).
// Parse keeps repeats; readers for which the last one must not silently win refuse them.
const std::string* FindRepeatedKey(const Value& object);

}  // namespace Engine::Json
