/*
 * Checks Decimal, an exact decimal number made of a coefficient of up to 96 bits and a scale of 0
 * to 28 digits after the point. The tests go from text to value and back, then through sums,
 * comparison, hashing and conversion from integers. Two rules run through them: the scale is kept
 * and printed, so 5 and 5.0 look different, yet equality, order and hash go by value alone. What
 * cannot be held is refused with an exception, except that sums may round away digits after the
 * point.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "engine/core/Decimal.h"
#include "engine/core/Exception.h"

namespace {

using Engine::Decimal;

// 2^96 - 1, the largest coefficient.
constexpr const char* MaxValue = "79228162514264337593543950335";

TEST(Decimal, ParsesAndPrintsExactly) {
    struct Case {
        const char* literal;
        const char* text;
        const char* json;
        int scale;
    };
    // An exponent moves the point: 1.25E-2 has two digits after the point and gains two, scale 4,
    // while 1.5e3 uses its digit up and ends at scale 0. 100e-30 would need scale 30, but its two
    // trailing zeros can go, which leaves 1 at scale 28.
    const Case cases[] = {
        {"0", "0", "0.0", 0},
        {"0.0", "0.0", "0.0", 1},
        {"5", "5", "5.0", 0},
        {"15.0", "15.0", "15.0", 1},
        {"5.50", "5.50", "5.50", 2},
        {"5.123456789", "5.123456789", "5.123456789", 9},
        {"-12.5", "-12.5", "-12.5", 1},
        {"0.005", "0.005", "0.005", 3},
        {"-0.0", "0.0", "0.0", 1},  // no negative zero
        {"1.5e3", "1500", "1500.0", 0},
        {"1.25E-2", "0.0125", "0.0125", 4},
        {"100e-30", "0.0000000000000000000000000001", "0.0000000000000000000000000001", 28},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001", "0.0000000000000000000000000001", 28},
        {MaxValue, MaxValue, "79228162514264337593543950335.0", 0},
        {"-79228162514264337593543950335", "-79228162514264337593543950335", "-79228162514264337593543950335.0", 0},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950335", "7.9228162514264337593543950335", 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        const Decimal value = Decimal::Parse(c.literal);
        EXPECT_EQ(value.ToString(), c.text);
        EXPECT_EQ(value.ToJsonString(), c.json);
        EXPECT_EQ(value.Scale(), c.scale);
        // The JSON form reads back to the same value and scale (scale 0 gains one digit).
        const Decimal back = Decimal::Parse(value.ToJsonString());
        EXPECT_EQ(back, value);
        // Holds for the largest value too: its added ".0" would need a coefficient ten times too
        // large, so reading drops that zero and printing puts it back.
        EXPECT_EQ(back.ToJsonString(), value.ToJsonString());
    }
}

// Parsing never rounds, unlike the sums below: a nonzero digit past the 28th place is an error,
// and so is 1e29, as the limit is about 7.9e28. The malformed texts are those that JSON's number
// grammar refuses too, such as a leading zero or a bare point.
TEST(Decimal, RefusesWhatItCannotHoldExactly) {
    // clang-format off
    const char* cases[] = {
        "79228162514264337593543950336",      // 2^96
        "792281625142643375935439503350",     // one digit too many
        "0.00000000000000000000000000001",    // 29 digits after the point
        "1.00000000000000000000000000001",
        "1e29",                               // beyond 96 bits once scaled
        "1e-29",
        "1e999999999999",
        "NaN", "Infinity", "-Infinity", "",
        "-", "01", "1.", ".5", "1e", "+1", "1.5x", " 1", "0x10",
    };
    // clang-format on
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            (void)Decimal::Parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const Engine::Exception& error) {
            // The message must quote the refused text, even when it is empty.
            EXPECT_NE(std::string(error.what()).find(std::string("'") + text + "'"), std::string::npos) << error.what();
        }
    }
}

// Zero has no digits to lose, so no exponent is too large for it: the scale stops at MaxScale on
// one side and at 0 on the other.
TEST(Decimal, ZeroWithHugeExponentIsStillZero) {
    EXPECT_EQ(Decimal::Parse("0e-999"), Decimal(0));
    EXPECT_EQ(Decimal::Parse("0e-999").Scale(), Decimal::MaxScale);
    EXPECT_EQ(Decimal::Parse("0.0e999").ToString(), "0");
}

TEST(Decimal, SumsKeepTheLargerScale) {
    struct Case {
        const char* a;
        const char* b;
        const char* sum;
        const char* difference;
    };
    // A null sum means that the addition must overflow. For a tie, 7.9228162514264337593543950335
    // + 5 has one digit too many and ends in 35, so the odd 3 goes up to 4; with 0325 the even 2
    // stays. The largest value plus 0.5 is also a tie, but rounding its odd last digit up gives
    // 2^96, which does not fit, while plus 0.49 rounds back down.
    const Case cases[] = {
        {"5", "0.0", "5.0", "5.0"},
        {"1.0", "1", "2.0", "0.0"},
        {"5.50", "0.5", "6.00", "5.00"},
        {"0.1", "0.2", "0.3", "-0.1"},
        {"4.99", "5", "9.99", "-0.01"},
        {"-3", "1.25", "-1.75", "-4.25"},
        {"5.123456789", "0", "5.123456789", "5.123456789"},
        {"1", "-1", "0", "2"},
        // Results too wide for 96 bits at that scale drop digits after the point, rounded
        // once, half to even.
        {"0.0000000000000000000000000001", "7922816251426433759354395033", "7922816251426433759354395033.0",
         "-7922816251426433759354395033.0"},
        {"7.9228162514264337593543950335", "5", "12.922816251426433759354395034", "2.9228162514264337593543950335"},
        {"7.9228162514264337593543950325", "1", "8.922816251426433759354395032", "6.9228162514264337593543950325"},
        {"79228162514264337593543950335", "0.5", nullptr, "79228162514264337593543950334"},
        {"79228162514264337593543950335", "0.49", "79228162514264337593543950335", "79228162514264337593543950335"},
        {"79228162514264337593543950335", "0.51", nullptr, "79228162514264337593543950334"},
        {"79228162514264337593543950335", "0.0000000000000000000000000001", "79228162514264337593543950335",
         "79228162514264337593543950335"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        const Decimal a = Decimal::Parse(c.a);
        const Decimal b = Decimal::Parse(c.b);
        if (c.sum == nullptr) {
            EXPECT_THROW((void)(a + b), Engine::Exception);
        } else {
            EXPECT_EQ((a + b).ToString(), c.sum);
        }
        EXPECT_EQ((a - b).ToString(), c.difference);
    }
}

TEST(Decimal, OverflowFailsWithAClearMessage) {
    const Decimal max = Decimal::Parse(MaxValue);
    try {
        (void)(max + Decimal(1));
        FAIL() << "no overflow";
    } catch (const Engine::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("Decimal overflow"), std::string::npos) << error.what();
    }
    EXPECT_THROW((void)(-max - Decimal(1)), Engine::Exception);
    // The whole part alone would fit; it is rounding 0.9 up that carries the result to 2^96.
    EXPECT_THROW((void)(max + Decimal::Parse("0.9")), Engine::Exception);
    // At the edge, the exact result fits and is given.
    EXPECT_EQ((max - Decimal(1) + Decimal(1)).ToString(), MaxValue);
    EXPECT_EQ((max - max).ToString(), "0");
}

TEST(Decimal, ComparesByValueAcrossScales) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // The pairs with MaxValue cannot be brought to one scale within 96 bits, as that would take a
    // factor of 10^28. The two values that differ only in the 28th place would be equal as
    // doubles, so comparison has to be exact.
    const Case cases[] = {
        {"5", "5.0", 0},
        {"5.50", "5.5", 0},
        {"0", "-0.000", 0},
        {"4.99", "5", -1},
        {"5.01", "5", 1},
        {"-1", "0.5", -1},
        {"-1.5", "-1.25", -1},
        {MaxValue, "0.0000000000000000000000000001", 1},
        {"0.0000000000000000000000000001", MaxValue, -1},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950334", 1},
        {"-79228162514264337593543950335", "-7.9228162514264337593543950335", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const Decimal a = Decimal::Parse(c.a);
        const Decimal b = Decimal::Parse(c.b);
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(a > b, c.order > 0);
        EXPECT_EQ((b < a), (c.order > 0));
        // Equal values must hash alike whatever their scale, or unordered containers would miss
        // them.
        if (c.order == 0) {
            EXPECT_EQ(a.Hash(), b.Hash());
        }
    }
}

// Lookup takes both hash and equality, so trailing zeros must not count in either: 5 is found as
// 5.0 and as 5.000.
TEST(Decimal, HashesEqualValuesAlike) {
    std::unordered_set<Decimal> set;
    set.insert(Decimal(5));
    EXPECT_TRUE(set.contains(Decimal::Parse("5.0")));
    EXPECT_TRUE(set.contains(Decimal::Parse("5.000")));
    EXPECT_FALSE(set.contains(Decimal::Parse("5.01")));
    EXPECT_FALSE(set.contains(Decimal(-5)));
}

TEST(Decimal, FromIntegers) {
    EXPECT_EQ(Decimal(0).ToString(), "0");
    EXPECT_EQ(Decimal(-7).ToString(), "-7");
    // The smallest signed value has no positive counterpart in its own type, so its size cannot be
    // had by plain negation.
    EXPECT_EQ(Decimal(static_cast<long long>(INT64_MIN)).ToString(), "-9223372036854775808");
    // Above the signed range: taken through a signed type, this would come out as -1.
    EXPECT_EQ(Decimal(static_cast<unsigned long long>(UINT64_MAX)).ToString(), "18446744073709551615");
    EXPECT_DOUBLE_EQ(Decimal::Parse("-5.25").ToDouble(), -5.25);
}

}  // namespace
