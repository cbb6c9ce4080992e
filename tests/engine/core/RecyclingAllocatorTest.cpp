#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/RecyclingAllocator.h"

namespace {

using Engine::BlockRecycler::Allocate;
using Engine::BlockRecycler::Deallocate;
using Engine::BlockRecycler::KeptBlocks;
using Engine::BlockRecycler::LargestKeptBlock;

TEST(BlockRecycler, AFreedBlockServesTheNextAllocationOfItsSizeClassOnly) {
    struct Case {
        std::size_t Freed;
        std::size_t Next;
        bool SameBlock;
    };
    const Case cases[] = {
        {16, 16, true}, {16, 1, true},    {1, 16, true},     {16, 17, false},
        {32, 17, true}, {100, 112, true}, {112, 113, false}, {LargestKeptBlock, LargestKeptBlock - 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("freed " + std::to_string(c.Freed) + ", next " + std::to_string(c.Next));
        void* freed = Allocate(c.Freed);
        Deallocate(freed, c.Freed);
        void* next = Allocate(c.Next);
        EXPECT_EQ(next == freed, c.SameBlock);
        Deallocate(next, c.Next);
    }
}

TEST(BlockRecycler, KeepsSmallBlocksAndGivesLargeOnesBackToTheHeap) {
    const std::size_t before = KeptBlocks();
    void* small = Allocate(LargestKeptBlock);
    void* large = Allocate(LargestKeptBlock + 1);
    const std::size_t taken = KeptBlocks();
    Deallocate(large, LargestKeptBlock + 1);
    EXPECT_EQ(KeptBlocks(), taken);
    Deallocate(small, LargestKeptBlock);
    EXPECT_EQ(KeptBlocks(), taken + 1);
    EXPECT_LE(taken, before);
}

// The stale weak hold (a striker's target that died) must never see the next object made where
// its object was: the block comes back only when the last weak hold is gone, and what is made in
// it is built afresh.
TEST(BlockRecycler, ASharedObjectsBlockReturnsOnlyAfterItsLastWeakHold) {
    struct Probe {
        int Hits = 0;
        std::vector<int> Seen;
    };
    std::shared_ptr<Probe> first = Engine::MakeRecycled<Probe>();
    first->Hits = 7;
    first->Seen.push_back(1);
    const Probe* firstAddress = first.get();
    std::weak_ptr<Probe> stale = first;
    first.reset();
    EXPECT_TRUE(stale.expired());

    const std::shared_ptr<Probe> whileHeld = Engine::MakeRecycled<Probe>();
    EXPECT_NE(whileHeld.get(), firstAddress);
    EXPECT_TRUE(stale.expired());

    stale.reset();
    const std::shared_ptr<Probe> again = Engine::MakeRecycled<Probe>();
    ASSERT_EQ(again.get(), firstAddress);
    EXPECT_EQ(again->Hits, 0);
    EXPECT_TRUE(again->Seen.empty());
}

TEST(BlockRecycler, ContainersGrowAndShrinkInRecycledBlocks) {
    std::vector<std::string, Engine::RecyclingAllocator<std::string>> names;
    for (int i = 0; i < 100; ++i) names.push_back("name " + std::to_string(i));
    const auto copy = names;
    EXPECT_EQ(copy, names);
    names.clear();
    names.shrink_to_fit();
    EXPECT_EQ(copy.size(), 100u);
    EXPECT_EQ(copy.back(), "name 99");
}

// Each thread keeps its own blocks: one freed on another thread is kept there, and given back to
// the heap when that thread ends.
TEST(BlockRecycler, ABlockFreedOnAnotherThreadIsKeptByThatThread) {
    void* block = Allocate(48);
    const std::size_t kept = KeptBlocks();
    std::size_t keptThere = 0;
    std::thread([&] {
        const std::size_t before = KeptBlocks();
        Deallocate(block, 48);
        keptThere = KeptBlocks() - before;
    }).join();
    EXPECT_EQ(keptThere, 1u);
    EXPECT_EQ(KeptBlocks(), kept);
}

}  // namespace
