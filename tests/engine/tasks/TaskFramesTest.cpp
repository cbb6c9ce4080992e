#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"

using namespace Engine;

namespace {

std::uint64_t Word(std::uint64_t seed, std::size_t index) { return seed * 0x9E3779B97F4A7C15ull + index; }

// Fills `words` (kept in the frame across its waits), waits, and counts the words that changed:
// a frame handed a block too small, or one still in use, gets some overwritten.
template <std::size_t Words>
Task<int> HoldsItsLocals(std::uint64_t seed, int frames) {
    std::array<std::uint64_t, Words> words;
    for (std::size_t i = 0; i < Words; ++i) words[i] = Word(seed, i);
    for (int frame = 0; frame < frames; ++frame) co_await NextFrame();
    int changed = 0;
    for (std::size_t i = 0; i < Words; ++i) changed += words[i] != Word(seed, i) ? 1 : 0;
    co_return changed;
}

// Frames from below one size class to past the pooled ones, started by index.
Task<int> StartSized(std::size_t kind, std::uint64_t seed, int frames) {
    switch (kind % 5) {
        case 0: return HoldsItsLocals<1>(seed, frames);
        case 1: return HoldsItsLocals<12>(seed, frames);
        case 2: return HoldsItsLocals<40>(seed, frames);
        case 3: return HoldsItsLocals<110>(seed, frames);
        default: return HoldsItsLocals<300>(seed, frames);
    }
}

}  // namespace

// Flows of very different frame sizes, ended at different frames and started again in their
// place, so each recycled frame was last some other flow's.
TEST(TaskFrames, FlowsOfDifferentFrameSizesStartedAgainInFreedFramesKeepTheirLocals) {
    Runtime runtime;
    Scheduler& scheduler = runtime.Service<Scheduler>();
    constexpr std::size_t Flows = 60;
    std::vector<Task<int>> flows(Flows);
    std::uint64_t seed = 1;
    int ended = 0;
    for (std::size_t i = 0; i < Flows; ++i) flows[i] = StartSized(i, seed++, static_cast<int>(i % 4));
    for (int frame = 0; frame < 40; ++frame) {
        runtime.Step(1.0f / 60.0f);
        for (std::size_t i = 0; i < Flows; ++i) {
            if (!flows[i].IsCompleted()) continue;
            ASSERT_EQ(flows[i].Result(), 0) << "flow " << i << " lost some of its locals";
            ++ended;
            // Another kind in the freed place: its frame may be smaller or bigger than the last.
            flows[i] = StartSized(i + static_cast<std::size_t>(frame) + 1, seed++, static_cast<int>((i + frame) % 4));
        }
    }
    EXPECT_GT(ended, 400);
    // Dropped while they wait: they finish and free their frames by themselves.
    flows.clear();
    runtime.StepFrames(4, 1.0f / 60.0f);
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

// A frame may end on a thread other than the one it began on, both ways, and a thread that
// started and ended flows of its own frees their memory when it ends.
TEST(TaskFrames, FramesEndedOnAnotherThreadKeepBothThreadsWorking) {
    std::vector<Task<int>> fromHere;
    for (std::size_t i = 0; i < 50; ++i) fromHere.push_back(StartSized(i, i + 1, 0));
    std::vector<Task<int>> fromThere;
    int changedThere = 0;
    std::thread other([&] {
        std::vector<Task<int>> given = std::move(fromHere);
        for (int round = 0; round < 20; ++round) {
            for (std::size_t i = 0; i < 25; ++i) changedThere += StartSized(i + round, i + 1000, 0).Result();
            if (!given.empty()) {
                changedThere += given.back().Result();
                given.pop_back();
            }
        }
        for (std::size_t i = 0; i < 50; ++i) fromThere.push_back(StartSized(i, i + 2000, 0));
    });
    other.join();
    EXPECT_EQ(changedThere, 0);
    int changedHere = 0;
    for (Task<int>& task : fromThere) changedHere += task.Result();
    fromThere.clear();
    for (int round = 0; round < 20; ++round) {
        for (std::size_t i = 0; i < 25; ++i) changedHere += StartSized(i + round, i + 3000, 0).Result();
    }
    EXPECT_EQ(changedHere, 0);
}
