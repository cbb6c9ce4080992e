/*
 * Parses JSON text into a tree of Values and looks things up in it. TryParse runs RapidJSON's
 * reader, whose events go to Builder: an opened array or object waits on a stack until its end
 * event, then moves into its parent or becomes the root. A handler that returns false stops the
 * reader, and the flag it leaves in Builder tells TryParse which message to give. Parse turns that
 * error into an exception.
 */
#include "engine/json/Value.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <unordered_set>

#include "engine/json/JsonException.h"

namespace Engine::Json {

Value Value::Bool(bool value) {
    Value result;
    result._kind = Kind::Bool;
    result._bool = value;
    return result;
}

Value Value::Number(std::string literal) {
    Value result;
    result._kind = Kind::Number;
    result._text = std::move(literal);
    return result;
}

Value Value::String(std::string text) {
    Value result;
    result._kind = Kind::String;
    result._text = std::move(text);
    return result;
}

Value Value::Array(std::vector<Value> items) {
    Value result;
    result._kind = Kind::Array;
    result._items = std::move(items);
    return result;
}

Value Value::Object(std::vector<Member> members) {
    Value result;
    result._kind = Kind::Object;
    result._members = std::move(members);
    return result;
}

// Searching from the back lets the last of repeated names win: in {"a":1,"a":2}, "a" finds the 2.
// A value that is no object has no members and gives null. The pointer leads into this value's own
// member list, so changing that list can invalidate it.
const Value* Value::Find(std::string_view name) const {
    for (auto it = _members.rbegin(); it != _members.rend(); ++it) {
        if (it->first == name) return &it->second;
    }
    return nullptr;
}

const char* DescribeKind(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Number: return "a number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "a value";
}

namespace {

// Builds Values from the reader's events on an explicit stack, so deep input costs no
// recursion while parsing. Numbers arrive as raw text (kParseNumbersAsStringsFlag).
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
public:
    bool Null() { return Put(Value::Null()); }
    bool Bool(bool value) { return Put(Value::Bool(value)); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return Put(Value::Number(std::string(text, length)));
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (HasLoneSurrogate(text, length)) return false;
        return Put(Value::String(std::string(text, length)));
    }
    bool StartObject() { return Open(Value::Object()); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (HasLoneSurrogate(text, length)) return false;
        _keys.emplace_back(text, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(Value::Array()); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    bool TooDeep() const { return _tooDeep; }
    bool LoneSurrogate() const { return _loneSurrogate; }
    Value TakeRoot() { return std::move(_root); }

private:
    // The reader checks the raw bytes, but decodes an escaped lone low surrogate ("\udc00")
    // into bytes that are not UTF-8 (0xED 0xB0..0xBF ...): text that, written back, no reader
    // would take again.
    bool HasLoneSurrogate(const char* text, rapidjson::SizeType length) {
        // In valid UTF-8 the byte after 0xED is at most 0x9F; 0xA0 and above would encode the
        // surrogates U+D800 to U+DFFF. The test is i + 1 < length because length - 1 would wrap
        // around for an empty string.
        for (rapidjson::SizeType i = 0; i + 1 < length; ++i) {
            if (static_cast<unsigned char>(text[i]) == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0) {
                _loneSurrogate = true;
                return true;
            }
        }
        return false;
    }

    bool Open(Value container) {
        // Checked before the push, so 256 containers may be open at once, the root included, and
        // the 257th stops the parse.
        if (_stack.size() >= MaxDepth) {
            _tooDeep = true;
            return false;
        }
        _stack.push_back(std::move(container));
        return true;
    }
    bool Close() {
        // The finished container leaves the stack before Put runs, so that Put sees its parent on
        // top, or an empty stack when it was the outermost one.
        Value done = std::move(_stack.back());
        _stack.pop_back();
        return Put(std::move(done));
    }
    bool Put(Value value) {
        // With nothing open, the value is the whole document: a bare scalar or the outermost
        // container just closed.
        if (_stack.empty()) {
            _root = std::move(value);
            return true;
        }
        Value& parent = _stack.back();
        if (parent.GetKind() == Kind::Array) {
            parent.Items().push_back(std::move(value));
        } else {
            // The reader sends a member's key before its value, and inner objects have used up
            // their own keys by the time they close, so the last key is the one that belongs to
            // this value.
            parent.Members().emplace_back(std::move(_keys.back()), std::move(value));
            _keys.pop_back();
        }
        return true;
    }

    std::vector<Value> _stack;
    // Keys still waiting for their values, outermost first. While the 1 in {"a":{"b":1}} is read
    // this holds "a" and "b"; Put takes "b" for the number, then "a" for the closed inner object.
    std::vector<std::string> _keys;
    Value _root;
    bool _tooDeep = false;
    bool _loneSurrogate = false;
};

}  // namespace

std::optional<ParseError> TryParse(std::string_view text, Value& value) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Builder builder;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text.data(), text.size());
    // The iterative flag keeps the reader itself from recursing on nested input. As no flag asks
    // it to stop after the first value, anything but white space behind that value is an error.
    constexpr unsigned flags =
        rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
    const rapidjson::ParseResult result = reader.Parse<flags>(stream, builder);
    if (result.IsError()) {
        // Builder's flags are asked first, because a handler's refusal reaches the reader only as
        // a general termination error. On failure `value` keeps what it held before.
        return ParseError{result.Offset(), builder.TooDeep() ? std::string("nesting deeper than 256 levels.")
                                           : builder.LoneSurrogate()
                                               ? std::string("a lone surrogate escape in a string.")
                                               : std::string(rapidjson::GetParseError_En(result.Code()))};
    }
    value = builder.TakeRoot();
    return std::nullopt;
}

Value Parse(std::string_view text) {
    Value value;
    if (const auto error = TryParse(text, value)) {
        throw JsonException("Not valid JSON: " + error->Message + " (at offset " + std::to_string(error->Offset) + ")");
    }
    return value;
}

// Looks at this object's own keys only, not at those of nested objects. The set holds views into
// the members, so no key is copied; for the keys a, b, a the answer points to the second a and
// lives no longer than the object's members.
const std::string* FindRepeatedKey(const Value& object) {
    std::unordered_set<std::string_view> seen;
    for (const auto& [key, item] : object.Members()) {
        if (!seen.insert(key).second) return &key;
    }
    return nullptr;
}

}  // namespace Engine::Json
