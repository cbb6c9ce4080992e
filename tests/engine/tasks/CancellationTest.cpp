/*
 * Checks cancellation at two levels: tokens, sources and callbacks by themselves, then waits that
 * take a token. Cancelling a source marks its tokens and runs their callbacks inside Cancel, while
 * a wait in progress fails only when the scheduler next steps. The wait tests share a fixture
 * whose frames last a quarter of a second, and run the same checks over a table of wait kinds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Cancellation.h"
#include "support/Failures.h"

using namespace Engine;

TEST(CancellationToken, FollowsItsSource) {
    // A default token has no source, so it can't be cancelled and the throwing check does nothing.
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());

    CancellationToken token;
    {
        CancellationSource source;
        token = source.Token();
        EXPECT_TRUE(token.CanBeCanceled());
        EXPECT_FALSE(token.IsCancellationRequested());
        source.Cancel();
        EXPECT_TRUE(source.IsCancellationRequested());
    }
    EXPECT_TRUE(token.IsCancellationRequested()) << "a token outlives its source";
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
}

TEST(CancellationToken, CallbacksRunOnceInOrderAndStopWithTheirRegistration) {
    CancellationSource source;
    std::vector<std::string> calls;
    CancellationRegistration first = source.Token().Register([&] { calls.push_back("first"); });
    CancellationRegistration dropped = source.Token().Register([&] { calls.push_back("dropped"); });
    // Declared before the second callback, which captures it by reference, but assigned after it,
    // so that third is later in the calling order.
    CancellationRegistration third;
    CancellationRegistration second = source.Token().Register([&] {
        calls.push_back("second");
        third.Dispose();  // a callback may undo a later one
    });
    third = source.Token().Register([&] { calls.push_back("third"); });
    dropped.Dispose();
    source.Cancel();
    // A second Cancel must not run the callbacks again.
    source.Cancel();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    CancellationRegistration late = source.Token().Register([&] { calls.push_back("late"); });
    EXPECT_EQ(calls.back(), "late") << "registering on a cancelled token calls back at once";
}

TEST(CancellationToken, FailingCallbackDoesNotStopTheOthers) {
    CancellationSource source;
    int ran = 0;
    auto a = source.Token().Register([&] { throw std::runtime_error("callback failed"); });
    auto b = source.Token().Register([&] { ++ran; });
    // The first callback throws, yet the second still runs before the exception reaches whoever
    // called Cancel.
    EXPECT_THROW(source.Cancel(), std::runtime_error);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(source.IsCancellationRequested());
}

TEST(CancellationToken, RegistrationMayOutliveItsSource) {
    CancellationRegistration registration;
    {
        CancellationSource source;
        registration = source.Token().Register([] {});
    }
    // The source's scope has ended, so Dispose can't rely on the source object still being there.
    registration.Dispose();
}

namespace {

struct CancelledWait : ::testing::Test {
    Runtime runtime;
    // Delays are in milliseconds, so one frame of 0.25 seconds covers a delay of 250.
    void Step(int frames = 1) { runtime.StepFrames(frames, 0.25f); }
};

// Each wait kind, cancelled while it waits and with a token cancelled before the call.
struct WaitKind {
    const char* Name;
    std::function<Task<>(CancellationToken)> Start;
};

// The delay of 10 seconds would take 40 frames and the WaitWhile condition stays true, so neither
// ends by itself during a test. The token is a parameter, not a capture, because a coroutine keeps
// its parameters in its own frame while captures live in the lambda object.
std::vector<WaitKind> WaitKinds() {
    return {
        {"NextFrame", [](CancellationToken token) -> Task<> { co_await NextFrame(token); }},
        {"Delay", [](CancellationToken token) -> Task<> { co_await Delay(10'000, token); }},
        {"WaitWhile", [](CancellationToken token) -> Task<> { co_await WaitWhile([] { return true; }, token); }},
    };
}

bool FailedWithCancel(const Task<>& task) {
    return task.IsFaulted() && Support::Holds<OperationCanceledException>(task.Exception());
}

}  // namespace

TEST_F(CancelledWait, FailsInTheNextPassAfterCancel) {
    for (const WaitKind& kind : WaitKinds()) {
        SCOPED_TRACE(kind.Name);
        CancellationSource source;
        Task<> task = kind.Start(source.Token());
        // NextFrame would finish normally in this step, so it is cancelled before any frame runs.
        if (std::string(kind.Name) != "NextFrame") {
            Step();
            EXPECT_FALSE(task.IsCompleted());
        }
        source.Cancel();
        EXPECT_FALSE(task.IsCompleted()) << "cancellation is seen by the scheduler's pass";
        Step();
        EXPECT_TRUE(FailedWithCancel(task));
    }
}

TEST_F(CancelledWait, AlreadyCancelledTokenFailsAtOnce) {
    for (const WaitKind& kind : WaitKinds()) {
        SCOPED_TRACE(kind.Name);
        CancellationSource source;
        source.Cancel();
        Task<> task = kind.Start(source.Token());
        // No step has run: the task must have failed by the time Start returns.
        EXPECT_TRUE(FailedWithCancel(task));
    }
}

TEST_F(CancelledWait, OperationCanceledIsAnEngineException) {
    CancellationSource source;
    source.Cancel();
    auto flow = [&]() -> Task<std::string> {
        try {
            // The token is already cancelled, so the flow ends without a step and Result can be
            // read straight away. Catching the base Exception shows that the cancel error derives
            // from it.
            co_await Delay(5, source.Token());
        } catch (const Exception& e) {
            co_return std::string(e.what());
        }
        co_return std::string("not cancelled");
    };
    EXPECT_EQ(flow().Result(), "The operation was canceled.");
}

// An object that stops its flows when it dies, the way a scene object's destruction will.
TEST_F(CancelledWait, OwnerCancelsFromItsDestructor) {
    struct Owner {
        CancellationSource Lifetime;
        // A destructor's body runs before its members are destroyed, so Lifetime still exists when
        // it is cancelled.
        ~Owner() { Lifetime.Cancel(); }
    };
    auto owner = std::make_unique<Owner>();
    int laps = 0;
    auto loop = [&](CancellationToken token) -> Task<> {
        for (;;) {
            co_await Delay(250, token);
            ++laps;
        }
    };
    Task<> task = loop(owner->Lifetime.Token());
    Step(2);
    EXPECT_EQ(laps, 2);
    // The loop is waiting in its third delay. The next step throws out of that co_await before the
    // lap is counted, which is the only way this endless loop stops.
    owner.reset();
    Step();
    EXPECT_EQ(laps, 2);
    EXPECT_TRUE(FailedWithCancel(task));
}
