/*
 * Pins how Engine::Excerpt shortens a text: the limit counts bytes, a cut backs off to a whole
 * UTF-8 character, and a cut text gets an ellipsis and its full byte length.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Strings.h"

TEST(Excerpt, KeepsShortTextsAndCutsLongOnesWithAMarkAndTheirLength) {
    struct Case {
        std::string Text;
        std::size_t Limit;
        std::string Expected;
    };
    const Case cases[] = {
        {"", 4, ""},
        {"abcd", 4, "abcd"},
        {"abcde", 4, "abcd\xE2\x80\xA6 (5 bytes)"},
        // "é" is two bytes: a cut through it backs off to before it.
        {"abc\xC3\xA9z", 4, "abc\xE2\x80\xA6 (6 bytes)"},
        {"ab\xC3\xA9z", 4, "ab\xC3\xA9\xE2\x80\xA6 (5 bytes)"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC\xE2\x80\xA6 (6 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Engine::Excerpt(c.Text, c.Limit), c.Expected);
    }
}

TEST(Excerpt, QuotesAtMostTheLimitOfAHugeValue) {
    // 10 * 1024 * 1024 is the 10485760 the mark must report. The call below passes no limit, so
    // the default has to equal ExcerptLimit.
    const std::string huge(10 * 1024 * 1024, 'x');
    const std::string excerpt = Engine::Excerpt(huge);
    EXPECT_EQ(excerpt, std::string(Engine::ExcerptLimit, 'x') + "\xE2\x80\xA6 (10485760 bytes)");
}
