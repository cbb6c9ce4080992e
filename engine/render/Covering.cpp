#include "engine/render/Covering.h"

#include <algorithm>
#include <utility>

namespace Engine {

PixelRect PixelRect::Intersection(const PixelRect& other) const {
    return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
            std::min(Bottom, other.Bottom)};
}

std::size_t Covering::UncoveredParts(const PixelRect& drawn, std::span<const PixelRect> covers, Parts& parts) {
    if (drawn.Empty()) return 0;
    parts[0] = drawn;
    std::size_t count = 1;
    // The covers worth cutting around, largest hidden area first; the rest are left out.
    std::array<PixelRect, MaxParts> taken{};
    std::size_t takenCount = 0;
    for (const PixelRect& cover : covers) {
        const PixelRect hidden = cover.Intersection(drawn);
        if (hidden.Area() < MinHidden) continue;
        if (takenCount < taken.size()) {
            taken[takenCount++] = hidden;
        } else {
            // Keep the largest: the smallest taken gives way.
            auto* smallest = std::min_element(
                taken.begin(), taken.end(), [](const PixelRect& a, const PixelRect& b) { return a.Area() < b.Area(); });
            if (smallest->Area() < hidden.Area()) *smallest = hidden;
        }
    }
    // By insertion, in place: std::stable_sort takes a buffer from the heap, and a warm frame
    // allocates nothing.
    for (std::size_t i = 1; i < takenCount; ++i) {
        for (std::size_t j = i; j > 0 && taken[j].Area() > taken[j - 1].Area(); --j) std::swap(taken[j], taken[j - 1]);
    }
    Parts next{};
    for (std::size_t c = 0; c < takenCount; ++c) {
        const PixelRect& cover = taken[c];
        std::size_t nextCount = 0;
        bool fits = true;
        const auto add = [&](const PixelRect& part) {
            if (part.Empty()) return;
            if (nextCount == next.size()) {
                fits = false;
                return;
            }
            next[nextCount++] = part;
        };
        for (std::size_t p = 0; p < count && fits; ++p) {
            const PixelRect& part = parts[p];
            const PixelRect hidden = cover.Intersection(part);
            if (hidden.Empty()) {
                add(part);
                continue;
            }
            // Whole rows above and below, then the two sides of the hidden band.
            add({part.Left, part.Top, part.Right, hidden.Top});
            add({part.Left, hidden.Top, hidden.Left, hidden.Bottom});
            add({hidden.Right, hidden.Top, part.Right, hidden.Bottom});
            add({part.Left, hidden.Bottom, part.Right, part.Bottom});
        }
        if (!fits) continue;
        std::copy_n(next.begin(), nextCount, parts.begin());
        count = nextCount;
    }
    return count;
}

}  // namespace Engine
