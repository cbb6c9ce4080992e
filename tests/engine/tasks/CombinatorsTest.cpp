/*
 * Tests the helpers that combine tasks or let go of them: WhenAll, ContinueWith, Forget and
 * Progress. The task tests run on the fixture's runtime, stepped in frames of 0.25 s, so a delay
 * of 250 ms ends in the first frame and one of 1000 ms in the fourth. Failures are read from the
 * returned task or, for forgotten tasks, from the scheduler's list and the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/CompletionSource.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/Progress.h"
#include "engine/tasks/RecycledTaskList.h"

using namespace Engine;

namespace {

struct TaskCombinators : ::testing::Test {
    Runtime runtime;
    // Must stay below runtime: members are initialised in order, and this reference comes from it.
    Scheduler& scheduler = runtime.Service<Scheduler>();
    void Step(int frames = 1) { runtime.StepFrames(frames, 0.25f); }
};

// The wait comes first even for 0 ms, so the failure arrives in a later frame, never inside the
// call. The message is taken by value so that the suspended coroutine owns its copy.
Task<> FailAfter(int milliseconds, std::string message) {
    co_await Delay(milliseconds);
    throw std::runtime_error(message);
}

}  // namespace

// Both lists WhenAll takes: the plain one and the one in recycled memory behave alike.
template <class List>
struct WhenAllOver : TaskCombinators {};
using TaskLists = ::testing::Types<std::vector<Task<>>, RecycledTaskList>;
TYPED_TEST_SUITE(WhenAllOver, TaskLists);

TYPED_TEST(WhenAllOver, WaitsForEveryMemberThenReportsTheFirstFailureInListOrder) {
    std::vector<std::string> finished;
    auto member = [&](std::string name, int milliseconds) -> Task<> {
        co_await Delay(milliseconds);
        finished.push_back(name);
    };
    TypeParam tasks;
    tasks.push_back(member("slow", 1000));
    tasks.push_back(FailAfter(750, "second fails"));
    tasks.push_back(FailAfter(250, "third fails first"));
    tasks.push_back(member("fast", 250));
    Task<> all = WhenAll(std::move(tasks));
    // After 0.75 s the third member has failed in frame 1 and the second in frame 3, while the
    // slow one needs frame 4. The fixture base depends on TypeParam, so its members are reached
    // through this.
    this->Step(3);
    EXPECT_FALSE(all.IsCompleted()) << "still waits for the slow member after the failures";
    this->Step();
    EXPECT_EQ(finished, (std::vector<std::string>{"fast", "slow"}));
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_EQ(DescribeException(all.Exception()), "second fails");
    EXPECT_EQ(this->scheduler.UnobservedFailureCount(), 0u) << "WhenAll observed every member";
}

TYPED_TEST(WhenAllOver, EdgeCases) {
    EXPECT_TRUE(WhenAll(TypeParam{}).IsCompletedSuccessfully());

    TypeParam done;
    done.push_back(CompletedTask());
    done.push_back(Delay(0));
    Task<> all = WhenAll(std::move(done));
    EXPECT_FALSE(all.IsCompleted());
    this->Step();
    EXPECT_TRUE(all.IsCompletedSuccessfully());

    TypeParam withEmpty;
    // Adds a default-constructed task. WhenAll reports it through the returned task instead of
    // throwing at the call.
    withEmpty.emplace_back();
    Task<> broken = WhenAll(std::move(withEmpty));
    EXPECT_EQ(DescribeException(broken.Exception()), "Awaited an empty task.");
}

TEST_F(TaskCombinators, ContinueWithRunsAfterSuccessOnly) {
    CompletionSource<int> source;
    Task<std::string> continued = ContinueWith(source.Task(), [](int value) { return std::to_string(value * 2); });
    EXPECT_FALSE(continued.IsCompleted());
    source.SetResult(21);
    EXPECT_EQ(continued.Result(), "42");

    int ran = 0;
    Task<> afterVoid = ContinueWith(Task<>(Delay(0)), [&] { ++ran; });
    Step();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(afterVoid.IsCompletedSuccessfully());

    // The failure skips the continuation and passes through unchanged, so ran stays at 1.
    Task<> skipped = ContinueWith(FailAfter(0, "before"), [&] { ++ran; });
    Step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(DescribeException(skipped.Exception()), "before");

    // The first task is already complete, so the continuation runs within the call, and its
    // exception lands in the returned task.
    Task<int> failing = ContinueWith(CompletedTask(), []() -> int { throw std::runtime_error("in continuation"); });
    EXPECT_EQ(DescribeException(failing.Exception()), "in continuation");
}

TEST_F(TaskCombinators, ForgottenFailureReachesTheReportAndTheLog) {
    Log::Capture log;
    Forget(FailAfter(500, "startup step failed"));
    Forget(FailAfter(0, "another"));
    Step();
    // Frame 1 ends only the 0 ms task; 500 ms needs frame 2. The list follows the order of
    // failing, not of forgetting.
    EXPECT_EQ(scheduler.UnobservedFailures(), (std::vector<std::string>{"another"}));
    Step();
    EXPECT_EQ(scheduler.UnobservedFailures(), (std::vector<std::string>{"another", "startup step failed"}));
    EXPECT_EQ(scheduler.UnobservedFailureCount(), 2u);
    EXPECT_TRUE(log.Contains("Unobserved task failure: startup step failed", LogLevel::Error));
    scheduler.ClearUnobservedFailures();
    EXPECT_EQ(scheduler.UnobservedFailureCount(), 0u);
}

TEST_F(TaskCombinators, ForgottenSuccessLeavesNoTrace) {
    Log::Capture log;
    int ran = 0;
    auto flow = [&]() -> Task<> {
        co_await NextFrame();
        ++ran;
    };
    Forget(flow());
    Step(2);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(scheduler.UnobservedFailureCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(Progress, ReportsEachValueToItsHandlerAtOnce) {
    std::vector<float> seen;
    Progress<float> progress([&](const float& value) { seen.push_back(value); });
    IProgress<float>& receiver = progress;
    receiver.Report(0.5f);
    receiver.Report(1.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
    // Passes as long as reporting with a null handler neither throws nor crashes.
    Progress<float> silent(nullptr);
    silent.Report(1.0f);
}
