/*
 * Tests awaiting a task together with a cancellation token. Each row of a table runs one flow on a
 * fresh runtime: the flow awaits Work through CheckedAwait, and the test may cancel the token
 * before or during the wait, then completes the source Work waits on. Outcome turns the task's
 * state into a word to compare with the row. A second test counts live objects to follow a
 * discarded result.
 */
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/CheckedAwait.h"
#include "engine/tasks/CompletionSource.h"
#include "support/Counted.h"

using namespace Engine;

namespace {

enum class Cancel { Never, BeforeTheCall, WhileItWaits };
enum class Ending { AtOnce, Later, Failing };

const char* Outcome(const Task<std::string>& flow) {
    if (!flow.IsCompleted()) return "waiting";
    if (flow.IsCompletedSuccessfully()) return "result";
    try {
        // Rethrowing a null exception pointer is undefined, so the two checks above must first
        // rule out waiting and successful tasks.
        std::rethrow_exception(flow.Exception());
    } catch (const OperationCanceledException&) {
        return "cancelled";
    } catch (const std::runtime_error&) {
        return "own failure";
    } catch (...) {
        return "other failure";
    }
}

// The source is held by reference across the suspension, so it must outlive the task. With AtOnce
// it is never touched; Failing throws only after the source completes, which leaves time to cancel
// first.
Task<std::string> Work(Ending ending, const CompletionSource<std::string>& source) {
    if (ending == Ending::AtOnce) co_return std::string("done");
    std::string value = co_await source.Task();
    if (ending == Ending::Failing) throw std::runtime_error("work failed");
    co_return value;
}

}  // namespace

// The awaited task's failure wins over the check; otherwise the token, read once the task is
// done, decides between the result and OperationCanceledException. The flow never goes on
// past a cancelled wait.
TEST(CheckedAwait, GivesTheResultUnlessTheTokenWasCancelledByTheEnd) {
    struct Case {
        const char* name;
        Ending ending;
        Cancel cancel;
        const char* outcome;
    };
    const std::vector<Case> cases = {
        {"done at once", Ending::AtOnce, Cancel::Never, "result"},
        {"done later", Ending::Later, Cancel::Never, "result"},
        {"done at once, cancelled before", Ending::AtOnce, Cancel::BeforeTheCall, "cancelled"},
        {"done later, cancelled before", Ending::Later, Cancel::BeforeTheCall, "cancelled"},
        {"done later, cancelled while waiting", Ending::Later, Cancel::WhileItWaits, "cancelled"},
        {"failing", Ending::Failing, Cancel::Never, "own failure"},
        {"failing, cancelled while waiting", Ending::Failing, Cancel::WhileItWaits, "own failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        CancellationSource stop;
        CompletionSource<std::string> work;
        bool wentOn = false;
        // The coroutine reaches its captures through this lambda object, so the lambda stays in a
        // named variable for as long as the task can resume.
        auto flow = [&]() -> Task<std::string> {
            std::string value = co_await CheckedAwait(Work(c.ending, work), stop.Token());
            wentOn = true;
            co_return value;
        };
        if (c.cancel == Cancel::BeforeTheCall) stop.Cancel();
        Task<std::string> task = flow();
        if (c.ending != Ending::AtOnce) {
            // Two frames pass with the source still open, so a token cancelled before the call
            // would show here if it ended the wait early.
            runtime.StepFrames(2, 0.25f);
            EXPECT_STREQ(Outcome(task), "waiting") << "the check waits for the task";
            if (c.cancel == Cancel::WhileItWaits) stop.Cancel();
            work.SetResult("done");
        }
        EXPECT_STREQ(Outcome(task), c.outcome);
        EXPECT_EQ(wentOn, std::string(c.outcome) == "result");
        if (task.IsCompletedSuccessfully()) {
            EXPECT_EQ(task.Result(), "done");
        }
    }
}

// The result of a wait that ends cancelled is destroyed with the wait, never handed on.
TEST(CheckedAwait, DestroysTheResultOfACancelledWait) {
    Support::Tally tally;
    Runtime runtime;
    CancellationSource stop;
    CompletionSource<> ready;
    auto make = [&]() -> Task<std::shared_ptr<Support::Counted>> {
        co_await ready.Task();
        co_return std::make_shared<Support::Counted>(tally, "result");
    };
    std::optional<std::shared_ptr<Support::Counted>> kept;
    auto flow = [&]() -> Task<> { kept = co_await CheckedAwait(make(), stop.Token()); };
    Task<> task = flow();
    stop.Cancel();
    ready.SetResult();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(kept.has_value());
    // One construction shows that the result was really made, so zero alive means destroyed, even
    // though the task itself still exists here.
    EXPECT_EQ(tally.Constructed, 1);
    EXPECT_EQ(tally.Alive(), 0);
}
