#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Engine::Json {

// Compact JSON output (no spaces or line breaks). Calls must form one well-formed value;
// strings are written as UTF-8 with the required escapes; String and Key throw JsonException
// for text that is not valid UTF-8.
class Writer {
public:
    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Null();
    void Bool(bool value);
    void Int(long long value);
    void UInt(unsigned long long value);
    // `literal` is written as is; it must be a valid JSON number literal.
    void RawNumber(std::string_view literal);
    void String(std::string_view text);
    void StartObject();
    void Key(std::string_view name);
    void EndObject();
    void StartArray();
    void EndArray();

    // The text written so far.
    std::string Text() const;
    // The same, without a copy; valid until the next call on the writer.
    std::string_view View() const;
    // Starts over for a new value, keeping the memory of the last one (a writer kept for
    // repeated saves allocates nothing once it has held the longest text).
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine::Json
