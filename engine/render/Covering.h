#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace Engine {

// A rectangle of whole pixels: [Left, Right) across, [Top, Bottom) down.
struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool Empty() const { return Right <= Left || Bottom <= Top; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(Right - Left) * (Bottom - Top); }
    PixelRect Intersection(const PixelRect& other) const;
    constexpr bool operator==(const PixelRect&) const = default;
};

// What of a drawn rectangle is left to draw when opaque rectangles drawn after it replace
// every pixel they cover.
class Covering {
public:
    static constexpr std::size_t MaxParts = 16;
    // A cover hiding fewer pixels than this is not cut around: the extra copies would cost
    // more than the pixels they save.
    static constexpr long long MinHidden = 2048;

    using Parts = std::array<PixelRect, MaxParts>;

    // The parts of `drawn` that no rectangle of `covers` hides, side by side without overlap,
    // into `parts`; returns how many (0: all of it is hidden). Covers are taken largest hidden
    // area first; one that would cut the parts past MaxParts is left out, so its pixels are
    // drawn and then covered as before.
    static std::size_t UncoveredParts(const PixelRect& drawn, std::span<const PixelRect> covers, Parts& parts);
};

}  // namespace Engine
