/*
 * Checks coroutine tasks end to end: a flow runs inside the call until its first wait, frame steps
 * resume it, and its result or exception stays in the task for whoever reads or awaits it. The
 * TaskFlow tests share a fixture with a running runtime; the TaskLifetime tests destroy a runtime
 * under waiting flows or go without one. Frame lifetime is read from one file-wide tally of live
 * Counted objects, which must be reset before a test relies on it. A lambda's captures live in the
 * lambda object, not in the coroutine frame, so each capturing lambda must outlast the flows it
 * starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/CompletionSource.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"
#include "support/Counted.h"

using namespace Engine;

namespace {

// One tally for the file, so a flow can make a Counted of its own and a test can see that frames
// and their arguments are freed.
Support::Tally tally;
struct Counted : Support::Counted {
    Counted() : Support::Counted(tally) {}
};

// The fixture outlives the test body, so tasks held in a test's locals are destroyed while the
// runtime and its scheduler still exist.
struct TaskFlow : ::testing::Test {
    Runtime runtime;
    Scheduler& scheduler = runtime.Service<Scheduler>();
    void Step(int frames = 1) { runtime.StepFrames(frames, 0.25f); }
    // The tally is shared by the whole file, so counts left by an earlier test are cleared here.
    // Tests outside this fixture have to do it themselves.
    void SetUp() override { tally = {}; }
};

Task<int> Immediate(int value) { co_return value; }

Task<int> AfterFrame(int value) {
    co_await NextFrame();
    co_return value;
}

Task<> Throws(std::string message) {
    throw std::runtime_error(message);
    // Never reached, but a function is a coroutine only if its body has a co_ keyword. Without
    // this line the exception would leave the call itself instead of being stored in the task.
    co_return;
}

// The message is taken by value so that the frame owns it across the wait; a reference could
// dangle once the caller's temporary is gone.
Task<> ThrowsAfterFrame(std::string message) {
    co_await NextFrame();
    throw std::runtime_error(message);
}

// Has no way to complete, so its frame can only be freed while it is suspended.
Task<> WaitForever() {
    for (;;) co_await NextFrame();
}

}  // namespace

TEST_F(TaskFlow, BodyRunsInsideTheCallUpToItsFirstWait) {
    std::vector<std::string> steps;
    auto flow = [&]() -> Task<> {
        steps.push_back("start");
        co_await NextFrame();
        steps.push_back("resumed");
    };
    Task<> task = flow();
    steps.push_back("returned");
    // The order tells an eager start from a lazy one: a body that began later would put "returned"
    // first.
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "returned"}));
    EXPECT_FALSE(task.IsCompleted());
    Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "returned", "resumed"}));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(TaskFlow, SynchronousBodyIsCompleteWhenTheCallReturns) {
    Task<int> task = Immediate(4);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(task.Result(), 4);
}

TEST_F(TaskFlow, AwaitGivesTheResultAndRethrowsTheFailure) {
    std::vector<std::string> seen;
    auto flow = [&]() -> Task<> {
        seen.push_back(std::to_string(co_await Immediate(1)));
        seen.push_back(std::to_string(co_await AfterFrame(2)));
        try {
            co_await ThrowsAfterFrame("boom");
        } catch (const std::runtime_error& e) {
            seen.push_back(e.what());
        }
        co_await Throws("second");
        seen.push_back("not reached");
    };
    Task<> task = flow();
    // AfterFrame takes one frame and ThrowsAfterFrame the next; Throws then fails without waiting,
    // so the third step is spare.
    Step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "boom"}));
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(DescribeException(task.Exception()), "second");
    // Reading the exception above does not use it up: Result still rethrows it with its original
    // type.
    EXPECT_THROW(task.Result(), std::runtime_error);
}

TEST_F(TaskFlow, SynchronousFailureIsStoredNotThrownAtTheCall) {
    Task<> task = Throws("early");
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(DescribeException(task.Exception()), "early");
}

TEST_F(TaskFlow, MisuseGivesClearErrors) {
    Task<int> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.IsCompleted());
    try {
        (void)empty.Result();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Read the result of an empty task.");
    }

    auto awaitEmpty = [](Task<int>& task) -> Task<int> { co_return co_await task; };
    // The error is raised inside the body of the awaiting flow, so it ends up in that flow's task
    // and not at this call.
    Task<int> awaiting = awaitEmpty(empty);
    ASSERT_TRUE(awaiting.IsFaulted());
    EXPECT_EQ(DescribeException(awaiting.Exception()), "Awaited an empty task.");

    Task<int> pending = AfterFrame(1);
    // Result does not block: on a flow still waiting it throws. The move below then carries the
    // pending flow over to the new task.
    EXPECT_THROW((void)pending.Result(), Exception);
    Task<int> moved = std::move(pending);
    EXPECT_FALSE(pending.IsValid());  // NOLINT(bugprone-use-after-move): the emptied task is the point

    auto awaitTask = [](Task<int>& task) -> Task<int> { co_return co_await task; };
    Task<int> first = awaitTask(moved);
    // The first flow already holds the only awaiter place. The second fails by itself and leaves
    // the first one's wait intact, which still gets its 1 after the step.
    Task<int> second = awaitTask(moved);
    ASSERT_TRUE(second.IsFaulted());
    EXPECT_EQ(DescribeException(second.Exception()), "A task can be awaited by only one flow at a time.");
    Step();
    EXPECT_EQ(first.Result(), 1);
}

TEST_F(TaskFlow, MoveOnlyResultsMoveOutOfATemporary) {
    auto make = []() -> Task<std::unique_ptr<int>> {
        co_await NextFrame();
        co_return std::make_unique<int>(9);
    };
    std::unique_ptr<int> got;
    // The awaited task is a temporary, so its result has to be moved out: a unique_ptr cannot be
    // copied.
    auto flow = [&]() -> Task<> { got = co_await make(); };
    Task<> task = flow();
    Step();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, 9);
}

// A million awaits of tasks that finish at once: each completes before it is awaited, so the
// awaiting flow never suspends and the stack does not grow.
TEST_F(TaskFlow, DeepChainOfSynchronousAwaitsDoesNotGrowTheStack) {
    auto flow = []() -> Task<long long> {
        long long sum = 0;
        for (int i = 0; i < 1'000'000; ++i) sum += co_await Immediate(1);
        co_return sum;
    };
    Task<long long> task = flow();
    EXPECT_EQ(task.Result(), 1'000'000);
}

// Finishing a long chain of nested flows hands control up by symmetric transfer.
TEST_F(TaskFlow, NestedChainFinishesInsideOneCompletion) {
    CompletionSource<> gate;
    // A std::function, because the lambda has to call itself by name. Each level but the innermost
    // adds 1, so nest(2) gives 1 + (1 + 0) = 2.
    std::function<Task<int>(int)> nest = [&](int depth) -> Task<int> {
        if (depth == 0) {
            co_await gate.Task();
            co_return 0;
        }
        co_return 1 + co_await nest(depth - 1);
    };
    Task<int> task = nest(2000);
    EXPECT_FALSE(task.IsCompleted());
    // No frame step follows: all 2001 flows have to finish within this call for the result to be
    // readable on the next line.
    gate.SetResult();
    EXPECT_EQ(task.Result(), 2000);
}

TEST_F(TaskFlow, FramesAndArgumentsAreDestroyed) {
    auto holds = [](Counted argument) -> Task<> {
        Counted local;
        (void)argument;
        co_await NextFrame();
    };
    {
        Task<> finished = holds(Counted{});
        // The two alive are the argument held in the frame and the local. The local goes when the
        // body ends, the argument only with the frame.
        EXPECT_EQ(tally.Alive(), 2);
        Step();
        EXPECT_TRUE(finished.IsCompleted());
        EXPECT_EQ(tally.Alive(), 1) << "the frame keeps its argument as long as its task lives";
    }
    EXPECT_EQ(tally.Alive(), 0);

    {
        Task<> dropped = holds(Counted{});
        EXPECT_EQ(tally.Alive(), 2);
    }
    EXPECT_EQ(tally.Alive(), 2) << "a dropped flow runs on";
    Step();
    EXPECT_EQ(tally.Alive(), 0) << "and frees its frame when it finishes";
}

TEST_F(TaskFlow, DroppedFlowRunsOnAndItsFailureIsReported) {
    Log::Capture log;
    int resumed = 0;
    auto flow = [&]() -> Task<> {
        co_await NextFrame();
        ++resumed;
        throw std::runtime_error("dropped and failed");
    };
    { Task<> dropped = flow(); }
    Step();
    EXPECT_EQ(resumed, 1);
    // Nobody holds the task when the flow fails, so the failure can only be reported: once in the
    // scheduler's list and once in the log.
    EXPECT_EQ(scheduler.UnobservedFailures(), (std::vector<std::string>{"dropped and failed"}));
    EXPECT_TRUE(log.Contains("dropped and failed", LogLevel::Error));
}

// Reading Exception() counts as observing a failure, and so does awaiting it, even if the awaiter
// swallows it. These flows have ended before the block closes, so dropping their tasks is enough
// to report the third without a step.
TEST_F(TaskFlow, ObservedFailuresAreNotReported) {
    Log::Capture log;
    {
        Task<> read = Throws("read");
        (void)read.Exception();
        Task<> awaited = Throws("awaited");
        auto flow = [&]() -> Task<> {
            try {
                co_await awaited;
            } catch (...) {
            }
        };
        Task<> observer = flow();
        Task<> unread = Throws("never read");
    }
    EXPECT_EQ(scheduler.UnobservedFailures(), (std::vector<std::string>{"never read"}));
}

TEST_F(TaskFlow, AwaitedTaskDroppedByItsOwnerStillCompletesTheAwaiter) {
    auto owner = std::make_unique<Task<int>>(AfterFrame(5));
    int got = 0;
    auto flow = [&]() -> Task<> { got = co_await *owner; };
    Task<> waiting = flow();
    // The wait has to hang on the child flow and not on the Task object destroyed here. The child
    // runs on, wakes in the step and still passes its 5 to the awaiter.
    owner.reset();
    Step();
    EXPECT_EQ(got, 5);
    EXPECT_TRUE(waiting.IsCompleted());
}

TEST_F(TaskFlow, DroppingAnAwaitingFlowLeavesItsChildSafe) {
    tally = {};
    auto child = []() -> Task<> {
        Counted held;
        co_await NextFrame();
        co_await NextFrame();
    };
    Task<> childTask = child();
    auto parent = [&]() -> Task<> { co_await childTask; };
    { Task<> parentTask = parent(); }
    Step(2);
    EXPECT_TRUE(childTask.IsCompleted());
    // The held object is a local of the body, so it is gone although childTask still keeps the
    // finished flow.
    EXPECT_EQ(tally.Alive(), 0);
}

// A flow may destroy the object that holds its own task while it runs: the frame is not freed
// under its feet, it finishes and frees itself.
TEST_F(TaskFlow, FlowMayDestroyTheHolderOfItsOwnTask) {
    struct Holder {
        Task<> Loop;
    };
    auto holder = std::make_unique<Holder>();
    int after = 0;
    auto loop = [&]() -> Task<> {
        co_await NextFrame();
        holder.reset();
        ++after;
        co_await NextFrame();
        ++after;
    };
    // The right side runs first, up to the flow's first wait. Without that wait the body would
    // empty holder before its Loop could be assigned.
    holder->Loop = loop();
    Step(2);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(after, 2);
}

// Waiting flows left when the runtime goes: dropped ones are freed with it, and one whose task
// is still held is freed when that task goes. Leaks would show under the sanitizer build.
TEST(TaskLifetime, FlowsLeftWaitingAtShutdownAreFreed) {
    tally = {};
    auto holds = [](Counted argument) -> Task<> {
        (void)argument;
        co_await WaitForever();
    };
    // Declared outside the runtime's block so that this task is still held when the scheduler
    // goes.
    Task<> outlives;
    {
        Runtime runtime;
        Forget(holds(Counted{}));
        { Task<> dropped = holds(Counted{}); }
        outlives = holds(Counted{});
        runtime.StepFrames(2, 0.25f);
        EXPECT_EQ(tally.Alive(), 3);
    }
    EXPECT_EQ(tally.Alive(), 1);
    EXPECT_FALSE(outlives.IsCompleted());
    auto awaitIt = [&]() -> Task<> { co_await outlives; };
    // The wait is refused at once: a flow suspended on a task that nothing can resume would hang
    // forever.
    Task<> late = awaitIt();
    ASSERT_TRUE(late.IsFaulted());
    EXPECT_EQ(DescribeException(late.Exception()),
              "Awaited a task that can never complete: its scheduler was destroyed.");
    // Assigning an empty task drops the last hold on the flow, which frees its frame and the
    // argument in it.
    outlives = Task<>();
    EXPECT_EQ(tally.Alive(), 0);
}

// Members of a forgotten WhenAll that wait at shutdown, whichever began waiting first.
TEST(TaskLifetime, ForgottenWhenAllAtShutdownIsFreed) {
    auto holds = [](Counted argument, int delay) -> Task<> {
        (void)argument;
        // The delay decides which member reaches WaitForever first: the one given 0 gets there
        // before the one given 500.
        co_await Delay(delay);
        co_await WaitForever();
    };
    for (const bool awaitedMemberFirst : {true, false}) {
        SCOPED_TRACE(awaitedMemberFirst);
        tally = {};
        {
            Runtime runtime;
            std::vector<Task<>> members;
            members.push_back(holds(Counted{}, awaitedMemberFirst ? 0 : 500));
            members.push_back(holds(Counted{}, awaitedMemberFirst ? 500 : 0));
            // The members move into WhenAll and its own task is forgotten, so no task is left
            // outside the runtime to free them.
            Forget(WhenAll(std::move(members)));
            runtime.StepFrames(3, 0.25f);
            EXPECT_EQ(tally.Alive(), 2);
        }
        EXPECT_EQ(tally.Alive(), 0);
    }
}

TEST(TaskLifetime, WaitingWithoutARuntimeFails) {
    auto flow = []() -> Task<> { co_await NextFrame(); };
    // The wait throws inside the body, so the call returns a faulted task instead of throwing.
    Task<> task = flow();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(DescribeException(task.Exception()), "No engine runtime is running.");
}

TEST(TaskLifetime, UnobservedFailureWithoutASchedulerGoesToTheLog) {
    Log::Capture log;
    // With no runtime there is no scheduler list to hold the failure, so the log is where it must
    // appear.
    Forget(Throws("nobody listens"));
    EXPECT_TRUE(log.Contains("Unobserved task failure: nobody listens", LogLevel::Error));
}

TEST_F(TaskFlow, ReturnsConvertAsInAPlainFunction) {
    // A braced list has no type to deduce from, so the vector has to come from the task's declared
    // result type.
    auto braced = []() -> Task<std::vector<int>> { co_return {1, 2}; };
    auto converted = []() -> Task<std::string> { co_return "text"; };
    EXPECT_EQ(braced().Result(), (std::vector<int>{1, 2}));
    EXPECT_EQ(converted().Result(), "text");
}

TEST_F(TaskFlow, CompletedTasksFromValues) {
    EXPECT_TRUE(CompletedTask().IsCompletedSuccessfully());
    EXPECT_EQ(FromResult(std::string("x")).Result(), "x");
    // The result type is spelled out because an exception pointer says nothing about it.
    Task<int> failed = FromException<int>(std::make_exception_ptr(std::runtime_error("f")));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW((void)failed.Result(), std::runtime_error);
}
