/*
 * Covers Engine::FrameLoop and Engine::Runtime. The loop tests register handlers for phases, drive
 * frames by hand with Step and fixed deltas, and read back a log, counters or the clock. The
 * runtime tests open runtimes in nested scopes and check that services are made on first request,
 * kept apart per runtime and destroyed with it. What happens during teardown is recorded in static
 * or global state, which destructors write and the tests read once the runtime is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"

namespace {

TEST(FrameLoop, RunsPhasesInOrderEveryFrame) {
    Engine::FrameLoop loop;
    std::vector<std::string> calls;
    // Added in an order unlike the phase order, so the log shows that the phase decides and not
    // the time of adding.
    loop.AddHandler(Engine::FramePhase::Render, [&] { calls.push_back("render"); });
    loop.AddHandler(Engine::FramePhase::Tasks, [&] { calls.push_back("tasks"); });
    loop.AddHandler(Engine::FramePhase::Input, [&] { calls.push_back("input"); });
    loop.AddHandler(Engine::FramePhase::Destroy, [&] { calls.push_back("destroy"); });
    loop.AddHandler(Engine::FramePhase::Update, [&] { calls.push_back("update"); });
    loop.AddHandler(Engine::FramePhase::Tweens, [&] { calls.push_back("tweens"); });
    loop.Step(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"input", "update", "tasks", "tweens", "destroy", "render"}));
    EXPECT_EQ(loop.FrameCount(), 1u);
}

TEST(FrameLoop, HandlersAddedOrRemovedMidFrameTakeEffectNextFrame) {
    Engine::FrameLoop loop;
    int late = 0;
    int removedRuns = 0;
    Engine::PhaseHandlerId second = 0;
    loop.AddHandler(Engine::FramePhase::Update, [&] {
        // The count is already 1 while the first frame runs, so the list is changed once, in that
        // frame.
        if (loop.FrameCount() == 1) {
            loop.AddHandler(Engine::FramePhase::Update, [&] { ++late; });
            // This handler comes later in the same phase, so the removal counts at once and it
            // does not run even in this frame. The addition above waits for the next frame.
            loop.RemoveHandler(second);
        }
    });
    second = loop.AddHandler(Engine::FramePhase::Update, [&] { ++removedRuns; });
    loop.Step(0.1f);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(removedRuns, 0);
    loop.Step(0.1f);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(removedRuns, 0);
}

TEST(FrameLoop, HandlerAddedForALaterPhaseRunsInTheSameFrame) {
    Engine::FrameLoop loop;
    std::vector<std::string> calls;
    loop.AddHandler(Engine::FramePhase::Update, [&] {
        if (loop.FrameCount() != 1) return;
        // Render is still ahead when Update runs, so this handler runs in frame 1. Input has
        // already passed, so the one below starts in frame 2, giving "render 1", "input 2",
        // "render 2".
        loop.AddHandler(Engine::FramePhase::Render,
                        [&] { calls.push_back("render " + std::to_string(loop.FrameCount())); });
        loop.AddHandler(Engine::FramePhase::Input,
                        [&] { calls.push_back("input " + std::to_string(loop.FrameCount())); });
    });
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"render 1", "input 2", "render 2"}));
}

// Ids of different phases share no values, so removing one phase's handler leaves the others.
TEST(FrameLoop, RemovingAHandlerLeavesTheOtherPhases) {
    Engine::FrameLoop loop;
    std::vector<std::string> calls;
    const auto update = loop.AddHandler(Engine::FramePhase::Update, [&] { calls.push_back("update"); });
    loop.AddHandler(Engine::FramePhase::Render, [&] { calls.push_back("render"); });
    loop.AddHandler(Engine::FramePhase::Tasks, [&] { calls.push_back("tasks"); });
    loop.RemoveHandler(update);
    // Removing an id twice, or removing 0, is ignored without an exception.
    loop.RemoveHandler(update);
    loop.RemoveHandler(0);
    loop.Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"tasks", "render"}));
    EXPECT_THROW(loop.AddHandler(Engine::FramePhase::Input, {}), Engine::Exception);
}

TEST(FrameLoop, TimeScaleScalesDeltaAndZeroPauses) {
    Engine::FrameLoop loop;
    loop.SetTimeScale(0.5f);
    loop.Step(0.25f);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(loop.UnscaledDeltaTime(), 0.25f);
    loop.SetTimeScale(0.0f);
    loop.Step(0.25f);
    EXPECT_FLOAT_EQ(loop.DeltaTime(), 0.0f);
    // Time adds up the scaled deltas: 0.25 * 0.5 = 0.125 from the first step and 0.25 * 0 = 0 from
    // the second. A scale of zero is allowed; a negative scale or step throws.
    EXPECT_DOUBLE_EQ(loop.Time(), 0.125);
    EXPECT_THROW(loop.SetTimeScale(-1.0f), Engine::Exception);
    EXPECT_THROW(loop.Step(-0.1f), Engine::Exception);
}

// Counts its live instances. The counter is shared by the tests, so each must leave it at 0 for
// the next one's numbers to hold.
struct Probe {
    explicit Probe(Engine::Runtime&) { ++Alive; }
    ~Probe() { --Alive; }
    static inline int Alive = 0;
};

TEST(Runtime, ServicesAreCreatedOnceAndDestroyedWithTheRuntime) {
    {
        Engine::Runtime runtime;
        EXPECT_EQ(&Engine::Runtime::Current(), &runtime);
        // FindService only looks and gives null when there is nothing; Service creates on the
        // first request and returns the same object afterwards.
        EXPECT_EQ(runtime.FindService<Probe>(), nullptr);
        Probe& first = runtime.Service<Probe>();
        EXPECT_EQ(&runtime.Service<Probe>(), &first);
        EXPECT_EQ(Probe::Alive, 1);
    }
    EXPECT_EQ(Probe::Alive, 0);
    EXPECT_FALSE(Engine::Runtime::HasCurrent());
    EXPECT_THROW(Engine::Runtime::Current(), Engine::Exception);
}

// Service lookups go through a table shared by type, so each runtime must still keep its own.
TEST(Runtime, EachRuntimeKeepsItsOwnServices) {
    Engine::Runtime outer;
    Probe& outerProbe = outer.Service<Probe>();
    {
        // The newest runtime becomes the current one, and its destruction makes the outer one
        // current again.
        Engine::Runtime inner;
        EXPECT_EQ(inner.FindService<Probe>(), nullptr);
        Probe& innerProbe = inner.Service<Probe>();
        EXPECT_NE(&innerProbe, &outerProbe);
        EXPECT_EQ(&Engine::Runtime::Current().Service<Probe>(), &innerProbe);
        EXPECT_EQ(Probe::Alive, 2);
    }
    EXPECT_EQ(Probe::Alive, 1);
    EXPECT_EQ(&Engine::Runtime::Current().Service<Probe>(), &outerProbe);
    // A runtime made after the others starts without any.
    Engine::Runtime later;
    EXPECT_EQ(later.FindService<Probe>(), nullptr);
}

}  // namespace

namespace {

struct Earlier {
    explicit Earlier(Engine::Runtime&) {}
};
struct Later;
// Filled in by destructors during shutdown. Each default is the opposite of what the test expects,
// so a destructor that never ran makes the test fail.
struct Observed {
    bool EarlierStillThere = false;
    bool LaterFound = true;
    bool CreationRefused = false;
};
Observed observed;

// Not requested before shutdown, so asking for it in a destructor would mean creating it.
struct Unmade {
    explicit Unmade(Engine::Runtime&) {}
};

struct Later {
    explicit Later(Engine::Runtime& runtime) : _runtime(runtime) {}
    ~Later() {
        observed.EarlierStillThere = _runtime.FindService<Earlier>() != nullptr;
        // The refusal has to be caught here: an exception leaving a destructor ends the program.
        try {
            _runtime.Service<Unmade>();
        } catch (const Engine::Exception&) {
            observed.CreationRefused = true;
        }
    }
    Engine::Runtime& _runtime;
};

struct First {
    explicit First(Engine::Runtime& runtime) : _runtime(runtime) {}
    // Destroyed last: everything made after it is gone by then.
    ~First() { observed.LaterFound = _runtime.FindService<Later>() != nullptr; }
    Engine::Runtime& _runtime;
};

TEST(Runtime, ShutdownNeverHandsOutADestroyedOrNewService) {
    observed = {};
    {
        Engine::Runtime runtime;
        // Services are destroyed in reverse order of creation: Later, Earlier, First. So Later
        // still finds Earlier, and First no longer finds Later. Reordering these calls changes
        // what the destructors see.
        runtime.Service<First>();
        runtime.Service<Earlier>();
        runtime.Service<Later>();
    }
    EXPECT_TRUE(observed.EarlierStillThere);
    EXPECT_FALSE(observed.LaterFound);
    EXPECT_TRUE(observed.CreationRefused);
}

}  // namespace
