#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/InternedString.h"

namespace {

using Engine::InternedString;

TEST(InternedString, EqualTextsShareOneHandle) {
    std::string built = "sprites/goblin/";
    built += "attack-1.svg";
    const InternedString fromLiteral("sprites/goblin/attack-1.svg");
    const InternedString fromString(built);
    EXPECT_EQ(fromLiteral, fromString);
    EXPECT_EQ(&fromLiteral.Text(), &fromString.Text());
    EXPECT_EQ(fromLiteral.Text(), built);

    const InternedString other("sprites/goblin/attack-2.svg");
    EXPECT_FALSE(other == fromLiteral);
    // A text that only starts like another is not that one.
    EXPECT_FALSE(InternedString("sprites/goblin/attack-1") == fromLiteral);
}

TEST(InternedString, TheEmptyTextIsTheDefaultHandle) {
    const InternedString none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.Text(), "");
    EXPECT_EQ(InternedString(""), none);
    EXPECT_EQ(InternedString(std::string()), none);
    EXPECT_FALSE(InternedString(" ").IsEmpty());
}

// Templates may be read off the frame thread: handles made at once on several threads for the
// same texts agree, and the table keeps its texts whole as it grows.
TEST(InternedString, ThreadsMakingTheSameTextsAtOnceGetTheSameHandles) {
    constexpr int Threads = 4;
    constexpr int Texts = 500;
    std::vector<std::vector<InternedString>> made(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < Texts; ++i) made[t].emplace_back("threads/" + std::to_string((i * 7 + t) % Texts));
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < Threads; ++t) {
        for (int i = 0; i < Texts; ++i) {
            const std::string text = "threads/" + std::to_string((i * 7 + t) % Texts);
            ASSERT_EQ(made[t][static_cast<std::size_t>(i)], InternedString(text)) << text;
            ASSERT_EQ(made[t][static_cast<std::size_t>(i)].Text(), text);
        }
    }
}

}  // namespace
