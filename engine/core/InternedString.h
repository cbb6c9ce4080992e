#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// A text kept once for the whole program: equal texts share one copy, so a handle is one
// pointer, copied and compared without reading the text. For the names assets give (sprite
// paths), which a hit or an animation frame hands on: every distinct text made stays until
// the program ends. Making one takes a lock (any thread); copying and reading take none.
class InternedString {
public:
    // The empty text.
    InternedString() noexcept = default;
    // The shared copy of `text`, made on first use (so, like a std::string, from a literal or
    // a string as well). Throws std::bad_alloc.
    InternedString(std::string_view text);
    InternedString(const std::string& text) : InternedString(std::string_view(text)) {}
    InternedString(const char* text) : InternedString(std::string_view(text)) {}

    const std::string& Text() const noexcept { return _text != nullptr ? *_text : Empty(); }
    bool IsEmpty() const noexcept { return _text == nullptr; }

    // Same text, same handle: comparing handles compares texts.
    friend bool operator==(InternedString, InternedString) noexcept = default;

private:
    static const std::string& Empty() noexcept;

    // Null for the empty text, so the default handle needs no table.
    const std::string* _text = nullptr;
};

}  // namespace Engine
