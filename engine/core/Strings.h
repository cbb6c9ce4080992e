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

// How many bytes of an outside value (an id, a key, a number's text) a message quotes.
inline constexpr std::size_t ExcerptLimit = 200;

// `text` as a message quotes it: whole when it is at most `limit` bytes long, else its first
// bytes up to `limit` (never splitting a UTF-8 character), "…" and the whole length, as in
// "xxxx… (10485760 bytes)". A value read from a file may be any length; its message may not.
std::string Excerpt(std::string_view text, std::size_t limit = ExcerptLimit);

}  // namespace Engine
