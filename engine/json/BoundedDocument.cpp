/*
 * Parses JSON by streaming the reader's events through a depth counter into a RapidJSON document.
 * The counter can stop the parse midway, and ParseBounded then tells that stop apart from a syntax
 * error when it builds the message.
 */
#include "engine/json/BoundedDocument.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace Engine::Json {

namespace {

// Hands every event on to the document, counting how deep the open containers go.
class DepthLimiter {
public:
    using Ch = char;
    explicit DepthLimiter(rapidjson::Document& document) : _document(document) {}

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned i) { return _document.Uint(i); }
    bool Int64(std::int64_t i) { return _document.Int64(i); }
    bool Uint64(std::uint64_t i) { return _document.Uint64(i); }
    bool Double(double d) { return _document.Double(d); }
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy) { return _document.RawNumber(text, length, copy); }
    bool String(const Ch* text, rapidjson::SizeType length, bool copy) { return _document.String(text, length, copy); }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy) { return _document.Key(text, length, copy); }
    bool StartObject() { return Open() && _document.StartObject(); }
    // Undoes the increment made by Open, so siblings don't add up: `[[],[]]` never goes beyond
    // depth 2.
    bool EndObject(rapidjson::SizeType count) { --_depth; return _document.EndObject(count); }
    bool StartArray() { return Open() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { --_depth; return _document.EndArray(count); }

    bool TooDeep() const { return _tooDeep; }

private:
    // Runs before the document sees the container. With 256 already open, the 257th sets the flag
    // and returns false, which makes the reader stop with a termination error.
    bool Open() {
        if (_depth >= MaxDepth) {
            _tooDeep = true;
            return false;
        }
        ++_depth;
        return true;
    }

    rapidjson::Document& _document;
    std::size_t _depth = 0;
    bool _tooDeep = false;
};

}  // namespace

std::optional<DocumentError> ParseBounded(std::string_view text, rapidjson::Document& document) {
    rapidjson::ParseResult result;
    // Kept outside the lambda because the limiter is gone once `generate` returns.
    bool tooDeep = false;
    auto generate = [&](rapidjson::Document& target) {
        DepthLimiter limiter(target);
        rapidjson::Reader reader;
        // Bounded by the length, so `text` needs no terminating null.
        rapidjson::MemoryStream stream(text.data(), text.size());
        // The iterative flag keeps the parser's state on a heap stack instead of recursing per
        // level.
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, limiter);
        tooDeep = limiter.TooDeep();
        return !result.IsError();
    };
    // Populate takes over the built root only when `generate` returns true; after a failure the
    // document keeps its earlier value.
    document.Populate(generate);
    if (!result.IsError()) return std::nullopt;
    // A handler's stop has only a generic RapidJSON message, so the flag selects the specific one.
    return DocumentError{result.Offset(), tooDeep ? std::string("nesting deeper than 256 levels.")
                                                  : std::string(rapidjson::GetParseError_En(result.Code()))};
}

}  // namespace Engine::Json
