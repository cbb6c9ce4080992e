/*
 * Tests a completion source, whose tasks end when a setter is called on it. No runtime is needed
 * and no frames are stepped: waiters resume inside the setter call, so results are checked right
 * after it. The tests cover the order of resumption, single completion, failures, and sources or
 * waiters destroyed before or during completion.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tasks/CompletionSource.h"

using namespace Engine;

TEST(CompletionSource, ResumesEveryWaiterInsideSetResultOldestFirst) {
    CompletionSource<int> source;
    std::vector<std::string> trace;
    auto waiter = [&](std::string name) -> Task<> {
        int value = co_await source.Task();
        trace.push_back(name + std::to_string(value));
    };
    Task<> a = waiter("a");
    Task<> b = waiter("b");
    EXPECT_FALSE(source.IsCompleted());
    source.SetResult(7);
    // Recorded after SetResult returns, so its place at the end shows that both waiters ran inside
    // the call.
    trace.push_back("after");
    EXPECT_EQ(trace, (std::vector<std::string>{"a7", "b7", "after"}));
    EXPECT_TRUE(source.Task().IsCompleted()) << "a task taken later is complete at once";
    EXPECT_EQ(source.Task().Result(), 7);
}

TEST(CompletionSource, CompletesOnlyOnce) {
    CompletionSource<> source;
    Task<> task = source.Task();
    EXPECT_TRUE(source.TrySetResult());
    // Once completed, the Try forms answer false while the Set forms throw; either way the task
    // keeps its first outcome.
    EXPECT_FALSE(source.TrySetResult());
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    try {
        source.SetResult();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "The completion source has already completed.");
    }
    EXPECT_THROW(source.SetException(std::make_exception_ptr(std::runtime_error("late"))), Exception);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST(CompletionSource, FailureReachesEveryTask) {
    CompletionSource<std::string> source;
    Task<std::string> first = source.Task();
    Task<std::string> second = source.Task();
    source.SetException(std::make_exception_ptr(std::runtime_error("load failed")));
    EXPECT_EQ(DescribeException(first.Exception()), "load failed");
    EXPECT_EQ(DescribeException(second.Exception()), "load failed");
}

TEST(CompletionSource, DestroyedBeforeCompletingFailsItsWaiters) {
    auto source = std::make_unique<CompletionSource<int>>();
    Task<int> task = source->Task();
    source.reset();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(DescribeException(task.Exception()), "The completion source was destroyed before it completed.");

    CompletionSource<> replaced;
    Task<> old = replaced.Task();
    replaced = CompletionSource<>();
    EXPECT_EQ(DescribeException(old.Exception()), "The completion source was destroyed before it completed.")
        << "assigning a new source ends the old one";
    Task<> fresh = replaced.Task();
    replaced.SetResult();
    EXPECT_TRUE(fresh.IsCompletedSuccessfully());
}

TEST(CompletionSource, WaiterMayDestroyTheSourceWhileItCompletes) {
    auto source = std::make_unique<CompletionSource<int>>();
    int sum = 0;
    auto waiter = [&]() -> Task<> {
        sum += co_await source->Task();
        source.reset();
    };
    // Takes its task by value, so it has no need of source, which is null by the time this flow
    // resumes.
    auto other = [&](Task<int> task) -> Task<> { sum += co_await std::move(task); };
    Task<> a = waiter();
    Task<> b = other(source->Task());
    // The first waiter adds 2 and destroys the source while this call is still running; the second
    // must still receive its 2, giving 4.
    source->SetResult(2);
    EXPECT_EQ(sum, 4);
    EXPECT_EQ(source, nullptr);
}

TEST(CompletionSource, DroppedWaiterUnlinksItself) {
    // The task below is destroyed before the source completes, so SetResult must not reach it, and
    // the waiter that began later still gets 3.
    CompletionSource<int> source;
    { Task<int> dropped = source.Task(); }
    int got = 0;
    auto waiter = [&]() -> Task<> { got = co_await source.Task(); };
    Task<> kept = waiter();
    source.SetResult(3);
    EXPECT_EQ(got, 3);
}
