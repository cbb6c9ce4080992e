#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/TimeUnits.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Scheduler.h"

using namespace Engine;

namespace {

constexpr float FrameTime = 0.25f;

struct SchedulerPass : ::testing::Test {
    Runtime runtime;
    Scheduler& scheduler = runtime.Service<Scheduler>();
    std::uint64_t Frame() { return runtime.Loop().FrameCount(); }
    void Step(int frames = 1, float frameTime = FrameTime) { runtime.StepFrames(frames, frameTime); }
};

// Steps frames until `task` completes and answers the frame it completed in (0: at the call,
// -1: not within `limit` frames).
int CompletionFrame(Runtime& runtime, const Task<>& task, float frameTime, int limit = 100) {
    if (task.IsCompleted()) return 0;
    for (int frame = 1; frame <= limit; ++frame) {
        runtime.Step(frameTime);
        if (task.IsCompleted()) return frame;
    }
    return -1;
}

}  // namespace

TEST_F(SchedulerPass, NextFrameResumesInTheTasksPhaseOfTheNextFrame) {
    std::vector<std::string> trace;
    runtime.Loop().AddHandler(FramePhase::Update, [&] { trace.push_back("update " + std::to_string(Frame())); });
    runtime.Loop().AddHandler(FramePhase::Tweens, [&] { trace.push_back("tweens " + std::to_string(Frame())); });
    auto flow = [&]() -> Task<> {
        co_await NextFrame();
        trace.push_back("flow " + std::to_string(Frame()));
    };
    Task<> task = flow();
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"update 1", "flow 1", "tweens 1"}));
}

// Flows resume in the order they began waiting; a flow that waits again during the pass, or
// begins waiting then, waits for the next frame; one that began waiting earlier in the same
// frame (here in the update phase) waits for the next frame too.
TEST_F(SchedulerPass, ResumesInWaitOrderAndNothingRunsTwiceInAFrame) {
    std::vector<std::string> trace;
    auto loop = [&](std::string name, int laps) -> Task<> {
        for (int lap = 0; lap < laps; ++lap) {
            co_await NextFrame();
            trace.push_back(name + std::to_string(Frame()));
        }
    };
    std::vector<Task<>> tasks;
    tasks.push_back(loop("a", 3));
    auto spawner = [&]() -> Task<> {
        co_await NextFrame();
        trace.push_back("s" + std::to_string(Frame()));
        tasks.push_back(loop("late", 1));  // begins waiting during the pass
    };
    tasks.push_back(spawner());
    tasks.push_back(loop("b", 2));
    bool spawnedInUpdate = false;
    runtime.Loop().AddHandler(FramePhase::Update, [&] {
        if (spawnedInUpdate) return;
        spawnedInUpdate = true;
        tasks.push_back(loop("u", 1));
    });
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "s1", "b1"}));
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "s1", "b1", "u2", "a2", "late2", "b2"}));
    Step();
    EXPECT_EQ(trace.back(), "a3");
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

TEST_F(SchedulerPass, FlowStartedBetweenFramesResumesInTheNextOne) {
    Step(3);
    std::uint64_t resumedIn = 0;
    auto flow = [&]() -> Task<> {
        co_await NextFrame();
        resumedIn = Frame();
    };
    Task<> task = flow();
    Step();
    EXPECT_EQ(resumedIn, 4u);
}

struct DelayCase {
    int Milliseconds;
    float FrameTime;
    int CompletesInFrame;  // counted from the frame after the call
};

class DelayFrames : public ::testing::TestWithParam<DelayCase> {};

// A delay kept in a named awaiter that has a token, made from a delay without one.
Task<> HeldDelay(int milliseconds) {
    DelayAwaiter wait = Delay(milliseconds);
    co_await wait;
}

// A delay without a token, one with a token and one without a token kept as one that has a
// token count time alike.
TEST_P(DelayFrames, CompletesInTheFirstFrameWhoseSummedTimeReachesTheDuration) {
    const DelayCase c = GetParam();
    const auto completionFrame = [&c](auto start) {
        Runtime runtime;
        Task<> task = start();
        return CompletionFrame(runtime, task, c.FrameTime);
    };
    CancellationSource source;
    EXPECT_EQ(completionFrame([&] { return Task<>(Delay(c.Milliseconds)); }), c.CompletesInFrame);
    EXPECT_EQ(completionFrame([&] { return Task<>(Delay(c.Milliseconds, source.Token())); }), c.CompletesInFrame);
    EXPECT_EQ(completionFrame([&] { return HeldDelay(c.Milliseconds); }), c.CompletesInFrame);
}

INSTANTIATE_TEST_SUITE_P(Delay, DelayFrames,
                         ::testing::Values(DelayCase{0, 0.25f, 1},       // 0 ms: the next frame, never at once
                                           DelayCase{SecondsToMilliseconds(0.0025f), 0.25f, 1},  // 2 ms
                                           DelayCase{SecondsToMilliseconds(0.0025f), 0.001f, 2},
                                           DelayCase{1000, 0.25f, 4},    // 0.25 0.5 0.75 1.0
                                           DelayCase{1001, 0.25f, 5}, DelayCase{999, 0.25f, 4},
                                           DelayCase{16, 1.0f / 60.0f, 1}, DelayCase{1000, 1.0f / 60.0f, 60}),
                         [](const ::testing::TestParamInfo<DelayCase>& info) {
                             const DelayCase& c = info.param;
                             return std::to_string(c.Milliseconds) + "msAt" +
                                    std::to_string(static_cast<int>(c.FrameTime * 1000000.0f)) + "usFrames";
                         });

TEST_F(SchedulerPass, DelayPausesWhileTimeScaleIsZero) {
    Task<> task = Delay(500);
    Step();
    runtime.Loop().SetTimeScale(0.0f);
    Task<> zero = Delay(0);
    Step(10);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_TRUE(zero.IsCompleted()) << "0 ms needs no game time: it still ends in the next frame";
    runtime.Loop().SetTimeScale(1.0f);
    Step();
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(SchedulerPass, DelayTakesScaledTime) {
    runtime.Loop().SetTimeScale(2.0f);
    Task<> task = Delay(1000);
    EXPECT_EQ(CompletionFrame(runtime, task, FrameTime), 2);
}

TEST_F(SchedulerPass, NegativeDelayIsRejected) {
    try {
        Task<> task = Delay(-1);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Delay of -1 ms: a delay must be 0 ms or more.");
    }
}

TEST_F(SchedulerPass, WaitWhileChecksAtTheCallThenOncePerFrame) {
    int checks = 0;
    int remaining = 3;
    Task<> task = WaitWhile([&] {
        ++checks;
        return remaining-- > 0;
    });
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(CompletionFrame(runtime, task, FrameTime), 3);
    EXPECT_EQ(checks, 4);

    checks = 0;
    Task<> atOnce = WaitWhile([&] {
        ++checks;
        return false;
    });
    EXPECT_TRUE(atOnce.IsCompleted());
    EXPECT_EQ(checks, 1);
}

TEST_F(SchedulerPass, WaitWhileConditionThatThrowsFailsTheWait) {
    int frame = 0;
    Task<> task = WaitWhile([&]() -> bool {
        if (++frame == 3) throw std::runtime_error("condition broke");
        return true;
    });
    Step(2);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(DescribeException(task.Exception()), "condition broke");
    EXPECT_THROW((void)WaitWhile(nullptr), Exception);
}

TEST_F(SchedulerPass, WaitingCountFollowsWaitingFlows) {
    Task<> first = NextFrame();
    Task<> second = Delay(500);
    EXPECT_EQ(scheduler.WaitingCount(), 2u);
    Step();
    EXPECT_EQ(scheduler.WaitingCount(), 1u);
    Step();
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

// Mid-pass the queue is half compacted, so the count is refused rather than wrong.
TEST_F(SchedulerPass, WaitingCountIsRefusedDuringAPass) {
    bool refused = false;
    auto flow = [&]() -> Task<> {
        co_await NextFrame();
        try {
            (void)scheduler.WaitingCount();
        } catch (const Exception&) {
            refused = true;
        }
    };
    Task<> task = flow();
    Step();
    EXPECT_TRUE(refused);
    EXPECT_EQ(scheduler.WaitingCount(), 0u);
}

namespace {

// A coroutine whose owner destroys its frame, so a flow can end while it waits (a task only
// ever detaches).
struct OwnedFlow {
    struct promise_type {
        OwnedFlow get_return_object() { return OwnedFlow(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    explicit OwnedFlow(std::coroutine_handle<promise_type> handle) : Handle(handle) {}
    OwnedFlow(OwnedFlow&& other) noexcept : Handle(std::exchange(other.Handle, {})) {}
    OwnedFlow& operator=(OwnedFlow&&) = delete;
    ~OwnedFlow() { Destroy(); }
    void Destroy() {
        if (Handle) std::exchange(Handle, {}).destroy();
    }
    std::coroutine_handle<promise_type> Handle;
};

struct FlowSpec {
    std::string Name;
    int WaitMs;       // -1: NextFrame, else Delay
    int StartsInFrame;  // 0: before the first frame, n: in the update phase of frame n
};

struct KillCase {
    std::string Name;
    std::vector<FlowSpec> Flows;
    std::map<std::string, std::string> Kills;  // killer -> victim, when the killer resumes
    std::pair<int, std::string> KilledAfterFrame;  // destroyed by the test between two frames
    int Frames;
    std::vector<std::string> Trace;
    std::size_t WaitingAtEnd;
};

class FlowDestroyedWhileWaiting : public ::testing::TestWithParam<KillCase> {
protected:
    Runtime runtime;
    Scheduler& scheduler = runtime.Service<Scheduler>();
    std::vector<std::string> trace;
    std::map<std::string, OwnedFlow> flows;
    std::map<std::string, std::string> kills;

    void Start(const FlowSpec& spec) { flows.emplace(spec.Name, Loop(spec.Name, spec.WaitMs)); }

    OwnedFlow Loop(std::string name, int waitMs) {
        for (;;) {
            if (waitMs < 0) {
                co_await NextFrame();
            } else {
                co_await Delay(waitMs);
            }
            trace.push_back(name + std::to_string(runtime.Loop().FrameCount()));
            if (auto kill = kills.find(name); kill != kills.end()) {
                flows.at(kill->second).Destroy();
                kills.erase(kill);
            }
        }
    }
};

}  // namespace

// The destroyed flow never resumes, the others keep their order, and the count stays exact,
// wherever the flow's wait sits: ahead of or behind the flow that destroys it, in the waits a
// pass kept, in those begun since, or in those begun during the running pass.
TEST_P(FlowDestroyedWhileWaiting, NeverResumesAndLeavesTheOthersInOrder) {
    const KillCase& c = GetParam();
    kills = c.Kills;
    for (const FlowSpec& spec : c.Flows) {
        if (spec.StartsInFrame == 0) Start(spec);
    }
    runtime.Loop().AddHandler(FramePhase::Update, [&] {
        for (const FlowSpec& spec : c.Flows) {
            if (spec.StartsInFrame == static_cast<int>(runtime.Loop().FrameCount())) Start(spec);
        }
    });
    for (int frame = 1; frame <= c.Frames; ++frame) {
        runtime.Step(FrameTime);
        if (frame == c.KilledAfterFrame.first) flows.at(c.KilledAfterFrame.second).Destroy();
    }
    EXPECT_EQ(trace, c.Trace);
    EXPECT_EQ(scheduler.WaitingCount(), c.WaitingAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, FlowDestroyedWhileWaiting,
                         ::testing::Values(KillCase{"BehindItsKiller",
                                                    {{"a", -1, 0}, {"b", -1, 0}, {"c", -1, 0}},
                                                    {{"a", "b"}},
                                                    {},
                                                    2,
                                                    {"a1", "c1", "a2", "c2"},
                                                    2},
                                           KillCase{"AlreadyWaitingAgain",
                                                    {{"b", -1, 0}, {"a", -1, 0}, {"c", -1, 0}},
                                                    {{"a", "b"}},
                                                    {},
                                                    2,
                                                    {"b1", "a1", "c1", "a2", "c2"},
                                                    2},
                                           KillCase{"KeptAndNotReached",
                                                    {{"a", 500, 0}, {"b", 1000, 0}, {"c", 1000, 0}},
                                                    {{"a", "b"}},
                                                    {},
                                                    4,
                                                    {"a2", "c4", "a4"},
                                                    2},
                                           KillCase{"KeptAndAlreadyPassed",
                                                    {{"b", 1000, 0}, {"a", 500, 0}, {"c", 1000, 0}},
                                                    {{"a", "b"}},
                                                    {},
                                                    4,
                                                    {"a2", "c4", "a4"},
                                                    2},
                                           KillCase{"KeptAndMovedUpByThePass",
                                                    {{"x", 500, 0}, {"b", 1000, 0}, {"a", 500, 0}},
                                                    {{"a", "b"}},
                                                    {},
                                                    4,
                                                    {"x2", "a2", "x4", "a4"},
                                                    2},
                                           KillCase{"KeptByAFreshKiller",
                                                    {{"b", 1000, 0}, {"a", -1, 1}, {"c", 1000, 0}},
                                                    {{"a", "b"}},
                                                    {},
                                                    4,
                                                    {"a2", "a3", "c4", "a4"},
                                                    2},
                                           KillCase{"FreshByAKeptKiller",
                                                    {{"a", 500, 0}, {"b", -1, 1}, {"c", -1, 1}},
                                                    {{"a", "b"}},
                                                    {},
                                                    3,
                                                    {"a2", "c2", "c3"},
                                                    2},
                                           KillCase{"MovedBehindTheKeptWaitsThenKilled",
                                                    {{"k", 750, 0}, {"e", 1500, 0}, {"b", -1, 2}, {"c", -1, 2}},
                                                    {},
                                                    {2, "b"},
                                                    4,
                                                    {"k3", "c3", "c4"},
                                                    3}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.Name; });

// Waits live in arrays that move when they grow, both between passes (waits begun) and in one
// (waits the pass keeps). A flow destroyed after its wait moved clears the slot it is in now:
// it never resumes, and no other flow is skipped.
TEST_F(SchedulerPass, FlowDestroyedAfterItsWaitMovedNeverResumes) {
    constexpr int Count = 40;  // more than an array first holds
    std::vector<int> resumed(2 * Count, 0);
    auto loop = [&](int id, int waitMs) -> OwnedFlow {
        for (;;) {
            if (waitMs < 0) {
                co_await NextFrame();
            } else {
                co_await Delay(waitMs);
            }
            ++resumed[static_cast<std::size_t>(id)];
        }
    };
    std::vector<OwnedFlow> flows;
    flows.reserve(2 * Count);
    for (int i = 0; i < Count; ++i) flows.push_back(loop(i, -1));
    for (int i = Count; i < 2 * Count; ++i) flows.push_back(loop(i, 500));
    Step();  // the delays are kept: the kept array grows under them
    for (std::size_t i = 1; i < flows.size(); i += 2) flows[i].Destroy();
    EXPECT_EQ(scheduler.WaitingCount(), std::size_t(Count));
    Step(3);
    for (int id = 0; id < 2 * Count; ++id) {
        const int expected = id % 2 == 1 ? (id < Count ? 1 : 0) : (id < Count ? 4 : 2);
        EXPECT_EQ(resumed[static_cast<std::size_t>(id)], expected) << "flow " << id;
    }
    EXPECT_EQ(scheduler.WaitingCount(), std::size_t(Count));
}

// The waiting lists start empty and grow while a pass runs: flows that wait again, flows started
// by a resumed flow, and waits the pass keeps. None is lost and the order holds.
TEST_F(SchedulerPass, ListsGrowingDuringAPassKeepTheOrder) {
    std::vector<std::string> trace;
    std::vector<Task<>> tasks;
    auto loop = [&](std::string name, int waitMs) -> Task<> {
        for (int lap = 0; lap < 2; ++lap) {
            if (waitMs < 0) {
                co_await NextFrame();
            } else {
                co_await Delay(waitMs);
            }
            trace.push_back(name);
        }
    };
    constexpr int Count = 40;
    for (int i = 0; i < Count; ++i) tasks.push_back(loop("n" + std::to_string(i), -1));
    for (int i = 0; i < Count; ++i) tasks.push_back(loop("d" + std::to_string(i), 500));
    auto spawner = [&]() -> Task<> {
        co_await NextFrame();
        for (int i = 0; i < Count; ++i) tasks.push_back(loop("s" + std::to_string(i), -1));
    };
    tasks.push_back(spawner());
    tasks.reserve(tasks.size() + Count);  // the spawner's frame must not move with the vector

    std::vector<std::string> expected;
    Step();
    for (int i = 0; i < Count; ++i) expected.push_back("n" + std::to_string(i));
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(scheduler.WaitingCount(), std::size_t(3 * Count));

    trace.clear();
    expected.clear();
    Step();
    // The delays kept by the first pass come before everything that waited again in it.
    for (int i = 0; i < Count; ++i) expected.push_back("d" + std::to_string(i));
    for (int i = 0; i < Count; ++i) expected.push_back("n" + std::to_string(i));
    for (int i = 0; i < Count; ++i) expected.push_back("s" + std::to_string(i));
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(scheduler.WaitingCount(), std::size_t(2 * Count));
}
