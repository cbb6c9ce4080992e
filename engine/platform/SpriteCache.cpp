/*
 * Keeps finished sprite rasters on disk between runs and supplies what is needed to name them: the
 * size an SVG declares and a hash of its bytes. Each raster is one file, a fixed header followed
 * by tightly packed rows of four bytes a pixel. Reading accepts an entry only if its length,
 * header and checksum all agree with what was asked; anything else counts as not cached. Failing
 * to write costs a warning, not the sprite.
 */
#include "engine/platform/SpriteCache.h"

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace Engine {

namespace {

// The entry's layout; a new layout takes a new magic, so old entries are simply remade.
constexpr std::array<char, 8> Magic = {'P', 'E', 'L', 'S', 'P', 'R', '0', '1'};

// Copied to and from the file as raw bytes, so member order, sizes and the machine's byte order
// are the format. The members add up to 40 without padding, which the assertion below holds them
// to.
struct EntryHeader {
    std::array<char, 8> Magic{};
    std::uint32_t Rasteriser = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t Reserved = 0;
    std::uint64_t Content = 0;
    std::uint64_t Checksum = 0;
};
static_assert(sizeof(EntryHeader) == 40);

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A plain or "px" length, as the rasteriser reads the root's width and height.
std::optional<double> PixelLength(std::string_view value) {
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    // "24px" and "24" both give 24. What is left may hold only digits and one point, so "50%",
    // "2em", "1e3" and "-5" are refused.
    if (value.ends_with("px")) value.remove_suffix(2);
    std::size_t digits = 0;
    bool point = false;
    for (char c : value) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    // At most nine digits, on both sides of the point together, keep the rounded-up value within
    // an int. A lone "." has none and is refused.
    if (digits == 0 || digits > 9) return std::nullopt;
    return std::strtod(std::string(value).c_str(), nullptr);
}

// A checksum of pixel rows, eight bytes a step: a byte at a time would cost a start as much as
// reading the entry.
std::uint64_t PixelChecksum(const std::uint8_t* bytes, std::size_t size, std::uint64_t sum) {
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + at, 8);
        sum = (sum ^ word) * 1099511628211ull;
        // Multiplying carries changes only towards the higher bits; the shift brings them back
        // down, so a word's upper bytes affect the whole sum.
        sum ^= sum >> 29;
    }
    for (; at < size; ++at) sum = (sum ^ bytes[at]) * 1099511628211ull;
    return sum;
}

struct FileCloser {
    // The unique_ptr holding the FILE is its owner; this is how it lets go.
    void operator()(std::FILE* file) const { std::fclose(file); }  // NOLINT(cppcoreguidelines-owning-memory)
};

}  // namespace

// Scans just far enough to read the root's width and height, without a full XML parse. Returns
// nullopt whenever either is missing, not a plain positive pixel length, or the tag is malformed;
// LoadTexture then decodes the file to learn its size.
std::optional<SvgSize> DeclaredSvgSize(std::string_view svg) {
    // The root element: the first tag named "svg" outside comments.
    std::size_t at = 0;
    while ((at = svg.find('<', at)) != std::string_view::npos) {
        if (svg.substr(at).starts_with("<!--")) {
            at = svg.find("-->", at);
            if (at == std::string_view::npos) return std::nullopt;
            continue;
        }
        // The character after the name is checked so that a longer name starting with "svg"
        // doesn't match.
        if (svg.substr(at).starts_with("<svg") && at + 4 < svg.size() &&
            (IsSpace(svg[at + 4]) || svg[at + 4] == '>' || svg[at + 4] == '/')) {
            break;
        }
        ++at;
    }
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view tag = svg.substr(at + 4);
    std::optional<double> width;
    std::optional<double> height;
    bool sawWidth = false;
    bool sawHeight = false;
    while (true) {
        while (!tag.empty() && IsSpace(tag.front())) tag.remove_prefix(1);
        if (tag.empty()) return std::nullopt;
        if (tag.front() == '>' || tag.front() == '/') break;
        const std::size_t equals = tag.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::string_view name = tag.substr(0, equals);
        while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
        tag.remove_prefix(equals + 1);
        while (!tag.empty() && IsSpace(tag.front())) tag.remove_prefix(1);
        if (tag.empty() || (tag.front() != '"' && tag.front() != '\'')) return std::nullopt;
        // Skips to the matching quote, so a '>' or '/' inside a value doesn't end the tag.
        const std::size_t close = tag.find(tag.front(), 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view value = tag.substr(1, close - 1);
        tag.remove_prefix(close + 1);
        if (name == "width") {
            sawWidth = true;
            width = PixelLength(value);
        } else if (name == "height") {
            sawHeight = true;
            height = PixelLength(value);
        }
    }
    if (!sawWidth || !sawHeight || !width || !height || !(*width > 0.0) || !(*height > 0.0)) return std::nullopt;
    // Part of a pixel still needs a whole one: 23.5 becomes 24.
    return SvgSize{static_cast<int>(std::ceil(*width)), static_cast<int>(std::ceil(*height))};
}

std::uint64_t ContentHash(std::string_view bytes, std::uint64_t seed) {
    std::uint64_t hash = seed;
    for (const char c : bytes) {
        // Through unsigned char, so bytes above 127 hash alike whether or not the platform's char
        // is signed. With no bytes the result is the seed, which Read and Write use to start their
        // checksums.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string DefaultSpriteCacheFolder(const char* xdgCacheHome, const char* home, std::string_view organization,
                                     std::string_view application) {
    std::string base;
    // A variable set to nothing counts as unset. With neither usable, the folder is empty.
    if (xdgCacheHome != nullptr && *xdgCacheHome != '\0') {
        base = xdgCacheHome;
    } else if (home != nullptr && *home != '\0') {
        base = Files::Combine(home, ".cache");
    } else {
        return {};
    }
    return Files::Combine(Files::Combine(Files::Combine(base, organization), application), "sprites") + "/";
}

SpriteCache::SpriteCache(std::string folder, std::uint32_t rasteriser)
    : _folder(std::move(folder)), _rasteriser(rasteriser) {}

// Content 0x1f at 64 by 32 is named "000000000000001f-64x32.rgba". The rasteriser's number is left
// out of the name, so an entry from another one is refused by Read and then replaced by Write
// instead of lying beside it.
std::string SpriteCache::EntryPath(std::uint64_t content, int width, int height) const {
    std::array<char, 64> name{};
    std::snprintf(name.data(), name.size(), "%016llx-%dx%d.rgba", static_cast<unsigned long long>(content), width,
                  height);
    return Files::Combine(_folder, name.data());
}

// Rows go straight into the caller's pixels and the checksum is known only at the end, so after
// false the buffer may be partly overwritten and must not be used.
bool SpriteCache::Read(std::uint64_t content, int width, int height, std::uint8_t* pixels, int pitch) const {
    if (!Enabled() || width <= 0 || height <= 0) return false;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(EntryPath(content, width, height).c_str(), "rb"));
    if (!file) return false;
    const auto row = static_cast<std::size_t>(width) * 4;
    struct stat info {};
    // The exact length is checked before any pixel is read: 64 by 32 needs 40 + 64 * 4 * 32 = 8232
    // bytes. A file cut short or grown is turned down here.
    if (::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != sizeof(EntryHeader) + row * static_cast<std::size_t>(height)) {
        return false;
    }
    EntryHeader header;
    if (std::fread(&header, sizeof header, 1, file.get()) != 1) return false;
    if (header.Magic != Magic || header.Rasteriser != _rasteriser ||
        header.Width != static_cast<std::uint32_t>(width) || header.Height != static_cast<std::uint32_t>(height) ||
        header.Reserved != 0 || header.Content != content) {
        return false;
    }
    std::uint64_t checksum = ContentHash({});
    for (int y = 0; y < height; ++y) {
        std::uint8_t* at = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        if (std::fread(at, 1, row, file.get()) != row) return false;
        // Summed row by row as in Write. The row boundaries matter, since a row's last bytes may
        // be taken singly, and padding from the pitch stays out.
        checksum = PixelChecksum(at, row, checksum);
    }
    return checksum == header.Checksum;
}

void SpriteCache::Write(std::uint64_t content, int width, int height, const std::uint8_t* pixels, int pitch) const {
    if (!Enabled() || width <= 0 || height <= 0) return;
    const auto row = static_cast<std::size_t>(width) * 4;
    std::string entry;
    entry.reserve(sizeof(EntryHeader) + row * static_cast<std::size_t>(height));
    // Leaves room for the header, which is filled in last because it holds the checksum of the
    // rows.
    entry.resize(sizeof(EntryHeader));
    std::uint64_t checksum = ContentHash({});
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        entry.append(reinterpret_cast<const char*>(from), row);
        checksum = PixelChecksum(from, row, checksum);
    }
    EntryHeader header;
    header.Magic = Magic;
    header.Rasteriser = _rasteriser;
    header.Width = static_cast<std::uint32_t>(width);
    header.Height = static_cast<std::uint32_t>(height);
    header.Content = content;
    header.Checksum = checksum;
    std::memcpy(entry.data(), &header, sizeof header);
    try {
        Files::CreateDirectories(_folder);
        Files::ReplaceUnflushed(EntryPath(content, width, height), entry);
    } catch (const std::exception& e) {
        // Only a head start for the next run: the game goes on without it.
        if (!_failureLogged.exchange(true))
            Log::Warning(std::string("Sprites are not kept for the next start: ") + e.what());
    }
}

}  // namespace Engine
