#include <gtest/gtest.h>

#include <limits>

#include "engine/core/TimeUnits.h"

using namespace Engine;

namespace {
struct Conversion {
    float Seconds;
    int Milliseconds;
};
}  // namespace

// The float product decides: 0.0025f * 1000 is exactly 2.5f (even: 2), while 0.0185f * 1000
// is exactly 18.5f in float (even: 18) although the double product is 18.5000002 (19).
TEST(SecondsToMilliseconds, RoundsTheSinglePrecisionProductHalfToEven) {
    // clang-format off
    const Conversion table[] = {
        {0.0f, 0},       {0.0025f, 2},     {0.0035f, 4},      {0.0005f, 0},    {0.0015f, 2},
        {0.0125f, 12},   {0.0185f, 18},    {0.1235f, 124},    {0.0165f, 16},   {1.0f, 1000},
        {1.6f, 1600},    {0.3f, 300},      {0.001f, 1},       {1.5f, 1500},    {-0.0025f, -2},
        {-0.0035f, -4},  {2000000.0f, 2000000000},
    };
    // clang-format on
    for (const Conversion& c : table) {
        EXPECT_EQ(SecondsToMilliseconds(c.Seconds), c.Milliseconds) << c.Seconds;
    }
}

TEST(SecondsToMilliseconds, RejectsValuesOutsideAnInt) {
    EXPECT_THROW(SecondsToMilliseconds(std::numeric_limits<float>::infinity()), Exception);
    EXPECT_THROW(SecondsToMilliseconds(std::numeric_limits<float>::quiet_NaN()), Exception);
    EXPECT_THROW(SecondsToMilliseconds(3.0e6f), Exception);
    EXPECT_THROW(SecondsToMilliseconds(-3.0e6f), Exception);
}
