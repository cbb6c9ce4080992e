#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The code points of UTF-8 text; each malformed or truncated sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace Engine
