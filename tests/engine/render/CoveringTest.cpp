/*
 * Checks how a rectangle is cut into the parts that no cover hides, so that hidden pixels need not
 * be drawn. The result is judged pixel by pixel: parts may not overlap or leave the rectangle, and
 * a pixel in no part must lie under a cover. A table fixes the number of parts and the drawn area
 * for known layouts, and random layouts test the pixel rule alone.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Covering.h"

namespace {

using Engine::Covering;
using Engine::PixelRect;

// Left and Top are inside, Right and Bottom outside, so rectangles that share an edge share no
// pixel.
bool Contains(const PixelRect& rect, int x, int y) {
    return x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
}

// Every pixel of `drawn` lies in at most one part; one in none lies under a cover; no part
// reaches outside `drawn`.
void ExpectPartsTileWhatShows(const PixelRect& drawn, const std::vector<PixelRect>& covers,
                              const Covering::Parts& parts, std::size_t count) {
    for (std::size_t p = 0; p < count; ++p) {
        EXPECT_FALSE(parts[p].Empty()) << p;
        // Clipping a part to the drawn rectangle leaves it unchanged only if it lies wholly
        // inside.
        EXPECT_EQ(parts[p].Intersection(drawn), parts[p]) << p;
    }
    for (int y = drawn.Top; y < drawn.Bottom; ++y) {
        for (int x = drawn.Left; x < drawn.Right; ++x) {
            int in = 0;
            for (std::size_t p = 0; p < count; ++p) in += Contains(parts[p], x, y) ? 1 : 0;
            // ASSERT leaves this helper at the first bad pixel; otherwise a wrong part could
            // report a failure for each of its many pixels.
            ASSERT_LE(in, 1) << x << "," << y;
            if (in == 1) continue;
            bool covered = false;
            for (const PixelRect& cover : covers) covered = covered || Contains(cover, x, y);
            ASSERT_TRUE(covered) << x << "," << y << " is neither drawn nor covered";
        }
    }
}

// The sum equals the number of pixels drawn only when the parts do not overlap, which
// ExpectPartsTileWhatShows checks separately.
long long Drawn(const Covering::Parts& parts, std::size_t count) {
    long long area = 0;
    for (std::size_t p = 0; p < count; ++p) area += parts[p].Area();
    return area;
}

TEST(Covering, LeavesWhatNoCoverHides) {
    const PixelRect background{0, 0, 768, 1280};
    struct Case {
        std::string Name;
        std::vector<PixelRect> Covers;
        std::size_t Parts;
        long long DrawnArea;
    };
    // The band hides rows 700 to 1179 and leaves two strips, 768 * 800 pixels. The panel and bar
    // leave a five-row gap between them, so seven parts can be the strips above, between and
    // below, plus one at each side of both covers. The 40 x 40 cover is not worth a cut: one part
    // stays, with the full area.
    const std::vector<Case> cases = {
        {"no cover", {}, 1, 768LL * 1280},
        {"a cover over all of it", {{-10, -10, 800, 1300}}, 0, 0},
        {"a band across", {{-4, 700, 900, 1180}}, 2, 768LL * (1280 - 480)},
        {"a panel inside", {{6, 805, 714, 1183}}, 4, 768LL * 1280 - 708LL * 378},
        {"a panel and the bar above it",
         {{6, 805, 714, 1183}, {6, 692, 714, 800}},
         7,
         768LL * 1280 - 708LL * 378 - 708LL * 108},
        {"a cover hiding too little", {{100, 100, 140, 140}}, 1, 768LL * 1280},
        {"a cover beside it", {{800, 0, 900, 1280}}, 1, 768LL * 1280},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Covering::Parts parts{};
        const std::size_t count = Covering::UncoveredParts(background, test.Covers, parts);
        EXPECT_EQ(count, test.Parts);
        EXPECT_EQ(Drawn(parts, count), test.DrawnArea);
        ExpectPartsTileWhatShows(background, test.Covers, parts, count);
    }
}

TEST(Covering, ManyCoversNeverLoseAPixel) {
    // The fixed seed makes each run repeat the same layouts, so a failing round can be reproduced.
    // Covers may start outside the rectangle, reach beyond it or have zero width or height.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(-40, 240);
    std::uniform_int_distribution<int> size(0, 160);
    std::uniform_int_distribution<int> howMany(0, 40);
    const PixelRect drawn{0, 0, 200, 200};
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<PixelRect> covers;
        const int count = howMany(random);
        for (int c = 0; c < count; ++c) {
            const int left = place(random);
            const int top = place(random);
            covers.push_back({left, top, left + size(random), top + size(random)});
        }
        Covering::Parts parts{};
        const std::size_t parted = Covering::UncoveredParts(drawn, covers, parts);
        // The number of parts is bounded however many covers there are. Drawing a covered pixel is
        // therefore allowed here, while leaving out an uncovered one is not.
        ASSERT_LE(parted, Covering::MaxParts);
        ExpectPartsTileWhatShows(drawn, covers, parts, parted);
    }
}

TEST(Covering, AnEmptyRectangleHasNoParts) {
    Covering::Parts parts{};
    // Left equals Right, so the rectangle has no pixels in spite of its 40 rows.
    EXPECT_EQ(Covering::UncoveredParts({10, 10, 10, 50}, {}, parts), 0u);
}

}  // namespace
