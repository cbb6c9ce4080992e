#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Copies `text` into `buffer`; a buffer that must grow takes room for twice the text, so a kept
// buffer that is later handed a somewhat longer text (a save that grew by a digit, a renderer's
// next sprite path) does not have to grow again.
inline void AssignWithRoom(std::string& buffer, std::string_view text) {
    if (buffer.capacity() < text.size()) buffer.reserve(text.size() * 2);
    buffer.assign(text);
}

}  // namespace Engine
