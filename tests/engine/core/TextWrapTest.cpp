/*
 * Checks that Engine::WrapText turns spaces into line breaks where a line would pass the width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TextWrap.h"

namespace {

TEST(WrapText, BreaksAtSpacesWithinTheWidthAndKeepsLongWordsWhole) {
    struct Case {
        const char* Name;
        const char* Text;
        std::size_t Width;
        const char* Expected;
    };
    // In "several lines" the width is 9: "one two" takes 7 and " three" would make 13, "three
    // four" would be 10, and "four five" is exactly 9, so it stays together.
    const std::vector<Case> cases = {
        {"short enough", "Can't save", 20, "Can't save"},
        {"at the width", "aaaa bbbb", 9, "aaaa bbbb"},
        {"one past", "aaaa bbbbb", 9, "aaaa\nbbbbb"},
        {"several lines", "one two three four five", 9, "one two\nthree\nfour five"},
        {"a long path alone", "in '/a/very/long/path/of/a/save': full", 10, "in\n'/a/very/long/path/of/a/save':\nfull"},
        {"breaks kept, spaces folded", "first  line\nsecond", 40, "first line\nsecond"},
        {"empty", "", 10, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Engine::WrapText(c.Text, c.Width), c.Expected) << c.Name;
}

}  // namespace
