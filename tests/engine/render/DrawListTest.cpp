/*
 * Tests the draw list, which collects quad and text commands and returns them by sorting order,
 * and the decoding of UTF-8 into code points. The list tests cover equal orders across both
 * command types and the ownership of text passed in as a view. The decoder tests run each input
 * through both the returning overload and the one that fills an existing string.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/render/DrawList.h"
#include "engine/render/Utf8.h"

namespace {

TEST(DrawList, SortsByOrderKeepingSubmissionOrderAmongEquals) {
    Engine::DrawList list;
    const int orders[] = {3, -1, 3, 0, -1, 3};
    for (int i = 0; i < 6; ++i) {
        // Quads and texts alternate, each carrying its index in CenterX or X so that the order can
        // be read back. Order -1 gives 1 and 4, order 0 gives 3, and order 3 gives 0, 2 and 5:
        // ties keep submission order even between different types.
        if (i % 2 == 0) {
            Engine::QuadCommand quad;
            quad.SortingOrder = orders[i];
            quad.CenterX = static_cast<float>(i);
            list.Add(quad);
        } else {
            Engine::TextCommand text;
            text.SortingOrder = orders[i];
            text.X = static_cast<float>(i);
            list.Add(text);
        }
    }
    std::vector<int> drawn;
    for (const auto* command : list.Sorted()) {
        drawn.push_back(static_cast<int>(std::holds_alternative<Engine::QuadCommand>(*command)
                                             ? std::get<Engine::QuadCommand>(*command).CenterX
                                             : std::get<Engine::TextCommand>(*command).X));
    }
    EXPECT_EQ(drawn, (std::vector<int>{1, 4, 3, 0, 2, 5}));
    list.Clear();
    EXPECT_TRUE(list.Sorted().empty());
}

// Texts are views of their callers' strings: the list keeps its own copies, also once its
// buffer has grown past many texts, and reuses them after Clear.
TEST(DrawList, KeepsEachTextAfterItsCallersStringIsGone) {
    Engine::DrawList list;
    for (int frame = 0; frame < 2; ++frame) {
        list.Clear();
        for (int i = 0; i < 200; ++i) {
            std::string caller = "label number " + std::to_string(i) + " of frame " + std::to_string(frame);
            Engine::TextCommand text;
            text.Text = caller;
            // Negated orders reverse the list, so label i is found at position 199 - i.
            text.SortingOrder = -i;
            list.Add(text);
            // Overwriting the characters in place means that a command still viewing the caller's
            // string would show only '#'.
            caller.assign(caller.size(), '#');
        }
        const auto& sorted = list.Sorted();
        ASSERT_EQ(sorted.size(), 200u);
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(std::get<Engine::TextCommand>(*sorted[static_cast<std::size_t>(199 - i)]).Text,
                      "label number " + std::to_string(i) + " of frame " + std::to_string(frame));
        }
    }
}

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    struct Case {
        std::string Text;
        std::u32string Expected;
    };
    // A malformed sequence gives one replacement character, not one per byte, and decoding goes on
    // with the next valid character, such as the x after the bad continuation. A letter straight
    // after a hex escape must not be a hex digit, or the compiler would read it as part of the
    // escape.
    const Case cases[] = {
        {"ab", U"ab"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x99\x82", U"\U0001F642"},
        {"\xC3", U"\uFFFD"},                // truncated
        {"\xE2\x82x", U"\uFFFDx"},          // bad continuation
        {"\xC0\xAF", U"\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD"},        // surrogate
        {"\xFFz", U"\uFFFDz"},
    };
    // Starting with old content shows that the filling overload replaces the string and does not
    // append to it.
    std::u32string kept = U"left from before";
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::DecodeUtf8(c.Text), c.Expected) << c.Text;
        Engine::DecodeUtf8(c.Text, kept);
        EXPECT_EQ(kept, c.Expected) << c.Text;
    }
}

}  // namespace
