/*
 * Checks Engine::Random for repeatable sequences, the bounds of Range and Value, and use as a
 * runtime service. Comparisons rely on two generators with one seed giving equal numbers as long
 * as both have drawn equally often. Seeds are fixed, so the statistical checks give the same
 * result on every run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace {

std::vector<int> Draw(Engine::Random& random, int count, int min, int max) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(random.Range(min, max));
    return values;
}

TEST(Random, SameSeedGivesTheSameNumbers) {
    Engine::Random a(42);
    Engine::Random b(42);
    Engine::Random other(43);
    const auto first = Draw(a, 50, 0, 1000);
    EXPECT_EQ(first, Draw(b, 50, 0, 1000));
    EXPECT_NE(first, Draw(other, 50, 0, 1000));

    a.Seed(42);
    EXPECT_EQ(Draw(a, 50, 0, 1000), first) << "Seed restarts the sequence";
    EXPECT_EQ(a.CurrentSeed(), 42u);
}

// Pins the arithmetic: these must not change with the compiler or the standard library.
TEST(Random, KnownSequenceForSeed) {
    Engine::Random random(2024);
    EXPECT_EQ(Draw(random, 8, 0, 100), (std::vector<int>{74, 69, 81, 14, 12, 77, 16, 5}));
    // A fresh generator, since the draws above have moved the first one on. The floats are
    // compared exactly, without tolerance.
    Engine::Random values(2024);
    std::vector<float> floats;
    for (int i = 0; i < 4; ++i) floats.push_back(values.Value());
    EXPECT_EQ(floats, (std::vector<float>{0.00479716063f, 0.392768443f, 0.630577445f, 0.0971804857f}));
}

TEST(Random, RangeStaysInsideItsBoundsAndReachesEveryValue) {
    struct Case {
        int Min;
        int Max;
    };
    // Max is exclusive, so {0, 1} can only give 0. The last two cases touch the ends of int, where
    // careless arithmetic would overflow.
    const Case cases[] = {{0, 1}, {1, 4}, {0, 101}, {-5, 5}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
    Engine::Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max));
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.Range(c.Min, c.Max);
            ASSERT_GE(value, c.Min);
            ASSERT_LT(value, c.Max);
            seen.insert(value);
        }
        // The number of distinct values is Max - Min, for example 10 for -5..5; widening first
        // keeps the subtraction from overflowing.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.Max) - c.Min));
    }
    for (int i = 0; i < 1000; ++i) {
        const int wide = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
}

TEST(Random, EmptyRangeGivesMinWithoutDrawing) {
    Engine::Random random(5);
    Engine::Random untouched(5);
    EXPECT_EQ(random.Range(3, 3), 3);
    EXPECT_EQ(random.Range(9, 2), 9);
    // Had either empty range used up a number, this generator would be ahead of the untouched one.
    EXPECT_EQ(random.Range(0, 10), untouched.Range(0, 10));
}

TEST(Random, ValueIsWithinZeroAndOne) {
    Engine::Random random(11);
    double sum = 0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    // For even spread the mean of 20000 draws strays by about 0.29 / sqrt(20000) = 0.002, so 0.02
    // leaves ample room.
    EXPECT_NEAR(sum / count, 0.5, 0.02);
}

TEST(Random, IsARuntimeService) {
    Engine::Runtime runtime;
    auto& random = runtime.Service<Engine::Random>();
    EXPECT_EQ(&random, &Engine::Runtime::Current().Service<Engine::Random>());
    random.Seed(42);
    Engine::Random standalone(42);
    EXPECT_EQ(random.Range(0, 1000), standalone.Range(0, 1000));
}

}  // namespace
