#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/RecyclingAllocator.h"

namespace {

using Engine::BlockRecycler::Allocate;
using Engine::BlockRecycler::Deallocate;
using Engine::BlockRecycler::FreshBlocks;
using Engine::BlockRecycler::KeptBlocks;
using Engine::BlockRecycler::LargestKeptBlock;

struct Block {
    std::byte* Bytes;
    std::size_t Size;
    std::byte Fill;
};

bool Intact(const Block& block) {
    for (std::size_t i = 0; i < block.Size; ++i) {
        if (block.Bytes[i] != block.Fill) return false;
    }
    return true;
}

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

// Each thread keeps its own blocks, and no more of a class than it ever had in use at once: a
// thread that is handed blocks made elsewhere, again and again, gives them back instead of
// hoarding them.
TEST(BlockRecycler, AThreadKeepsNoMoreBlocksThanItHadInUseAtOnce) {
    std::vector<void*> madeHere;
    for (int i = 0; i < 5; ++i) madeHere.push_back(Allocate(48));
    const std::size_t keptHere = KeptBlocks();
    std::size_t keptOwn = 0;
    std::size_t keptAfterForeign = 0;
    std::thread([&] {
        const std::size_t before = KeptBlocks();
        void* own[3] = {Allocate(48), Allocate(48), Allocate(48)};
        for (void* block : own) Deallocate(block, 48);
        keptOwn = KeptBlocks() - before;
        for (void* block : madeHere) Deallocate(block, 48);
        keptAfterForeign = KeptBlocks() - before;
    }).join();
    EXPECT_EQ(keptOwn, 3u);
    EXPECT_EQ(keptAfterForeign, 3u);
    EXPECT_EQ(KeptBlocks(), keptHere);
}

// The blocks a thread kept outlive it: they go to the shared store when it ends, and the next
// thread to need a block of their class takes one of them, counted as new, instead of new memory.
TEST(BlockRecycler, BlocksAThreadLeavesServeTheNextThreadsNewOnes) {
    if (!Engine::BlockRecycler::CarvesBlocks) GTEST_SKIP() << "here every new block is a heap block";
    constexpr std::size_t size = 1000;
    void* left = nullptr;
    std::thread([&] {
        left = Allocate(size);
        Deallocate(left, size);
    }).join();
    void* taken = nullptr;
    std::size_t counted = 0;
    std::thread([&] {
        const std::size_t before = FreshBlocks();
        taken = Allocate(size);
        counted = FreshBlocks() - before;
        Deallocate(taken, size);
    }).join();
    EXPECT_EQ(taken, left);
    EXPECT_EQ(counted, 1u);
}

// New blocks of one class follow each other in memory even while another class is taken in
// between, as the objects of units made one after another do: a pass over the units then reads
// each kind at a fixed stride. A few may come from blocks other threads left, or begin a run.
TEST(BlockRecycler, NewBlocksOfOneClassLieSideBySide) {
    if (!Engine::BlockRecycler::CarvesBlocks) GTEST_SKIP() << "here every new block is a heap block";
    constexpr std::size_t first = 720;
    constexpr std::size_t second = 400;
    constexpr int count = 400;
    std::vector<std::byte*> firsts;
    std::vector<std::byte*> seconds;
    std::thread([&] {
        for (int i = 0; i < count; ++i) {
            firsts.push_back(static_cast<std::byte*>(Allocate(first)));
            seconds.push_back(static_cast<std::byte*>(Allocate(second)));
        }
        for (int i = 0; i < count; ++i) {
            Deallocate(firsts[i], first);
            Deallocate(seconds[i], second);
        }
    }).join();
    for (const auto& [blocks, size] : {std::pair{firsts, first}, std::pair{seconds, second}}) {
        int adjacent = 0;
        for (int i = 1; i < count; ++i) adjacent += blocks[i] == blocks[i - 1] + size ? 1 : 0;
        EXPECT_GE(adjacent, count * 9 / 10) << "blocks of " << size << " bytes";
    }
}

// More new blocks than a few chunks hold, of every class: each is aligned, and none reaches into
// another, across the chunks' ends as well.
TEST(BlockRecycler, NewBlocksPastAChunkStayApart) {
    std::vector<Block> held;
    std::size_t total = 0;
    for (std::size_t i = 0; total < (std::size_t{6} << 20); ++i) {
        const std::size_t size = i % LargestKeptBlock + 1;
        auto* bytes = static_cast<std::byte*>(Allocate(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
        const auto fill = static_cast<std::byte>(i % 251 + 1);
        std::fill(bytes, bytes + size, fill);
        held.push_back({bytes, size, fill});
        total += size;
    }
    std::vector<Block> byPlace = held;
    std::sort(byPlace.begin(), byPlace.end(), [](const Block& a, const Block& b) { return a.Bytes < b.Bytes; });
    for (std::size_t i = 1; i < byPlace.size(); ++i)
        ASSERT_LE(byPlace[i - 1].Bytes + byPlace[i - 1].Size, byPlace[i].Bytes) << "two blocks overlap";
    for (const Block& block : held) {
        EXPECT_TRUE(Intact(block)) << "a block of " << block.Size << " bytes was overwritten";
        Deallocate(block.Bytes, block.Size);
    }
}

// Blocks of every class, and past the largest, taken and given back in a shuffled order: each
// written in full never reaches into another one still held.
TEST(BlockRecycler, RecycledBlocksHoldTheirWholeSizeAndNeverOverlap) {
    const std::vector<std::size_t> sizes = {1, 15, 16, 17, 48, 136, 200, 511, 512, 513, 960, 1023, 1024, 1025, 4000};
    std::vector<Block> held;
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 2000; ++round) {
        if (!held.empty() && next() % 3 == 0) {
            const std::size_t at = next() % held.size();
            ASSERT_TRUE(Intact(held[at])) << "a block of " << held[at].Size << " bytes was overwritten";
            Deallocate(held[at].Bytes, held[at].Size);
            held[at] = held.back();
            held.pop_back();
        } else {
            const std::size_t size = sizes[next() % sizes.size()];
            auto* bytes = static_cast<std::byte*>(Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
            const auto fill = static_cast<std::byte>(round % 251 + 1);
            for (std::size_t i = 0; i < size; ++i) bytes[i] = fill;
            held.push_back({bytes, size, fill});
        }
    }
    for (const Block& block : held) {
        EXPECT_TRUE(Intact(block)) << "a block of " << block.Size << " bytes was overwritten";
        Deallocate(block.Bytes, block.Size);
    }
}

}  // namespace
