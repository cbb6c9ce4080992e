#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The code points of UTF-8 text; each malformed or truncated sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// The same into `codes` (cleared first), so a caller keeping the buffer allocates once.
void DecodeUtf8(std::string_view text, std::u32string& codes);

}  // namespace Engine
