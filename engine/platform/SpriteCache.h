#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The size in pixels an SVG declares on its root element, as the rasteriser reads it: plain
// or "px" width and height, rounded up. Nullopt when the file says it in any other way (other
// units, a percentage, no size at all): then only rasterising it tells.
struct SvgSize {
    int Width = 0;
    int Height = 0;
};
std::optional<SvgSize> DeclaredSvgSize(std::string_view svg);

// 64-bit FNV-1a of `bytes`, continuing from `seed` (a hash of earlier bytes).
std::uint64_t ContentHash(std::string_view bytes, std::uint64_t seed = 14695981039346656037ull);

// The folder the game keeps its rasterised sprites in, ending in "/": under $XDG_CACHE_HOME,
// else under ~/.cache; empty when neither is set (then nothing is kept).
std::string DefaultSpriteCacheFolder(const char* xdgCacheHome, const char* home, std::string_view organization,
                                     std::string_view application);

// Rasterised sprites kept on disk between runs, by the hash of their file's content and their
// size in pixels, so a later start reads pixels instead of rasterising them. An entry names its
// content hash, size, the rasteriser that made it and a checksum of its pixels; one that does
// not match in every part, or is cut short, is treated as missing (and is written anew by the
// caller). Entries are written whole under a temporary name and renamed, so a reader never sees
// half of one. Safe to use from several threads at once.
class SpriteCache {
public:
    // `folder` empty: keeps nothing. `rasteriser` names what makes the pixels (a library
    // version), so entries of another one are not taken.
    SpriteCache(std::string folder, std::uint32_t rasteriser);

    bool Enabled() const { return !_folder.empty(); }

    // Fills `height` rows of `width` RGBA pixels, `pitch` bytes apart, from the entry for
    // `content` at that size; false (the pixels then undefined) when there is none or it is
    // damaged or foreign.
    bool Read(std::uint64_t content, int width, int height, std::uint8_t* pixels, int pitch) const;
    // Stores those pixels as the entry; a failure (a full disk, a read-only folder) only logs,
    // once per cache.
    void Write(std::uint64_t content, int width, int height, const std::uint8_t* pixels, int pitch) const;

    // The file an entry lives in.
    std::string EntryPath(std::uint64_t content, int width, int height) const;

private:
    std::string _folder;
    std::uint32_t _rasteriser;
    mutable std::atomic<bool> _failureLogged = false;
};

}  // namespace Engine
