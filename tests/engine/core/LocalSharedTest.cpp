#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/core/LocalShared.h"
#include "tests/support/Counted.h"

namespace {

using Engine::LocalShared;
using Support::Counted;
using Support::Tally;

TEST(LocalShared, FreesItsValueOnceWithTheLastOwner) {
    Tally tally;
    {
        LocalShared<Counted> first = LocalShared<Counted>::Make(tally, "a");
        EXPECT_EQ(first.UseCount(), 1u);
        LocalShared<Counted> copy = first;
        LocalShared<Counted> moved = std::move(copy);
        EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): the moved-from state is what is checked
        EXPECT_EQ(copy.UseCount(), 0u);
        EXPECT_EQ(first.UseCount(), 2u);
        EXPECT_EQ(first.Get(), moved.Get());

        const LocalShared<Counted>& same = moved;
        moved = same;  // assigned to itself
        EXPECT_EQ(first.UseCount(), 2u);

        LocalShared<Counted> other = LocalShared<Counted>::Make(tally, "b");
        other = first;  // drops the only hold on "b"
        EXPECT_EQ(tally.DestructionOrder, std::vector<std::string>{"b"});
        EXPECT_EQ(first.UseCount(), 3u);

        first.Reset();
        moved.Reset();
        EXPECT_FALSE(first);
        EXPECT_EQ(tally.Alive(), 1) << "one owner is left";
        EXPECT_EQ(other->Name(), "a");
    }
    EXPECT_EQ(tally.DestructionOrder, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(tally.Alive(), 0);
}

// A value's destructor may drop the last hold on another value: each goes once.
TEST(LocalShared, AValueMayReleaseAnotherAsItGoes) {
    // A constructor, not an aggregate: clang before 16 cannot make an aggregate from parentheses.
    struct Node {
        Node(Counted mark, LocalShared<Node> next) : Mark(std::move(mark)), Next(std::move(next)) {}
        Counted Mark;
        LocalShared<Node> Next;
    };
    Tally tally;
    {
        LocalShared<Node> tail = LocalShared<Node>::Make(Counted(tally, "tail"), LocalShared<Node>());
        LocalShared<Node> head = LocalShared<Node>::Make(Counted(tally, "head"), std::move(tail));
    }
    EXPECT_EQ(tally.DestructionOrder, (std::vector<std::string>{"tail", "head"}));
    EXPECT_EQ(tally.Alive(), 0);
}

TEST(LocalShared, AFailedMakeOwnsNothing) {
    struct Refuses {
        Refuses() { throw std::runtime_error("no"); }
    };
    EXPECT_THROW(LocalShared<Refuses>::Make(), std::runtime_error);
}

}  // namespace
