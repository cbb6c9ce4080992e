#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

// Makes room for `size` characters in `buffer`; a buffer that must grow takes room for twice
// that, so a kept buffer that is later handed a somewhat longer text (a save that grew by a
// digit, a longer file name) does not have to grow again.
inline void ReserveWithRoom(std::string& buffer, std::size_t size) {
    if (buffer.capacity() < size) buffer.reserve(size * 2);
}

// Copies `text` into `buffer`, with room as ReserveWithRoom gives.
inline void AssignWithRoom(std::string& buffer, std::string_view text) {
    ReserveWithRoom(buffer, text.size());
    buffer.assign(text);
}

}  // namespace Engine
