/*
 * Checks that ToText writes ints, floats and decimals the same way whatever the global locale is,
 * and that FormatText puts a text in place of {0}. The number tests install a CommaPoint locale
 * through GlobalLocale first, so a conversion that asked the global locale would print a comma or
 * dots and fail its comparison.
 */
#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <string>

#include "game/ui/NumberText.h"

namespace {

using Pellmar::UI::FormatText;
using Pellmar::UI::ToText;

// A locale that writes numbers the German way: a comma as the point, dots between thousands.
struct CommaPoint final : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Each char is a group size by its numeric value, so "\3" means groups of three: 1234567 would
    // come out as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Swaps the process-wide locale for as long as it lives; the destructor puts the old one back, so
// later tests in the process do not inherit it.
class GlobalLocale {
public:
    explicit GlobalLocale(const std::locale& locale) : _previous(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(_previous); }

private:
    std::locale _previous;
};

TEST(NumberText, FloatsInTheirShortestFormInEveryLocale) {
    struct Case {
        float Value;
        const char* Expected;
    };
    // clang-format off
    const Case cases[] = {
        {10.0f, "10"},  {1.5f, "1.5"},     {0.05f, "0.05"},       {1.8f, "1.8"},
        {0.1f * 3.0f, "0.3"}, {-2.25f, "-2.25"}, {0.0f, "0"},     {1234567.0f, "1234567"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"}, {std::numeric_limits<float>::infinity(), "Infinity"},
    };
    // clang-format on
    const GlobalLocale german(std::locale(std::locale::classic(), new CommaPoint));
    for (const Case& c : cases) EXPECT_EQ(ToText(c.Value), c.Expected) << c.Expected;
    EXPECT_EQ(ToText(1234567), "1234567");
    EXPECT_EQ(ToText(-1), "-1");
}

TEST(NumberText, DecimalsKeepTheirScale) {
    struct Case {
        const char* Literal;
        const char* Expected;
    };
    // "0" and "0.0" are equal in value but must print differently, so the text has to follow the
    // scale that was parsed.
    const Case cases[] = {
        {"0", "0"},       {"0.0", "0.0"},   {"5", "5"},
        {"15.0", "15.0"}, {"0.05", "0.05"}, {"79228162514264337593543950335", "79228162514264337593543950335"},
    };
    const GlobalLocale german(std::locale(std::locale::classic(), new CommaPoint));
    for (const Case& c : cases) EXPECT_EQ(ToText(Engine::Decimal::Parse(c.Literal)), c.Expected) << c.Literal;
}

TEST(NumberText, FormatReplacesThePlaceholder) {
    EXPECT_EQ(FormatText("LV {0}", "3"), "LV 3");
    EXPECT_EQ(FormatText("enhance\n<sprite=0>{0}", "5"), "enhance\n<sprite=0>5");
    EXPECT_EQ(FormatText("{0}", "0.0"), "0.0");
    // Without a placeholder the format comes back unchanged and the argument is dropped.
    EXPECT_EQ(FormatText("no place", "7"), "no place");
}

}  // namespace
