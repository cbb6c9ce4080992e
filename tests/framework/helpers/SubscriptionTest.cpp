/*
 * Checks what Dispose() does to a subscription and to an aggregator holding several. A
 * subscription made from an event removes its handler when disposed; one made from a bare action
 * runs that action. The aggregator passes Dispose() on to its members in the order they were
 * added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/helpers/disposables/DisposablesAggregator.h"
#include "framework/helpers/subscriptions/Subscription.h"

namespace {

using Orvelt::DisposablesAggregation::DisposablesAggregator;
using Orvelt::SubscriptionHelper::Subscription;

TEST(Subscription, EventHandlerRunsOnlyBetweenCreateAndDispose) {
    Engine::Event<> clicked;
    int calls = 0;
    auto subscription = Subscription::Create(clicked, [&] { ++calls; });
    clicked.Raise();
    subscription->Dispose();
    clicked.Raise();
    EXPECT_EQ(calls, 1);
    subscription->Dispose();  // the second removal finds nothing
    EXPECT_TRUE(clicked.Empty());
}

TEST(Subscription, EventWithArgumentsPassesThem) {
    Engine::Event<int, std::string> changed;
    std::vector<std::string> seen;
    auto subscription =
        Subscription::Create(changed, [&](int n, std::string s) { seen.push_back(std::to_string(n) + s); });
    changed.Raise(3, "x");
    subscription->Dispose();
    changed.Raise(4, "y");
    EXPECT_EQ(seen, (std::vector<std::string>{"3x"}));
}

TEST(Subscription, HandlerMayDisposeItsOwnSubscriptionWhileRaised) {
    Engine::Event<> clicked;
    int calls = 0;
    // Declared before it is assigned so the handler can capture it by reference. It is filled by
    // the time of the first Raise(), and the event has to cope with losing a handler while calling
    // it.
    std::unique_ptr<Subscription> subscription;
    subscription = Subscription::Create(clicked, [&] {
        ++calls;
        subscription->Dispose();
    });
    clicked.Raise();
    clicked.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Subscription, ActionRunsOnEveryDispose) {
    int runs = 0;
    auto subscription = Subscription::Create([&] { ++runs; });
    subscription->Dispose();
    subscription->Dispose();
    // Nothing marks the action as used up, so it must bear being run again.
    EXPECT_EQ(runs, 2);
    EXPECT_THROW(Subscription::Create(std::function<void()>())->Dispose(), std::bad_function_call);
}

TEST(DisposablesAggregator, DisposesInOrderAgainOnEachCallAndStopsAtAFailure) {
    std::vector<std::string> log;
    DisposablesAggregator aggregator;
    aggregator.Dispose();  // empty: nothing to do
    for (const char* name : {"A", "B", "C"})
        aggregator.Add(Subscription::Create([&log, name] {
            log.push_back(name);
            // In the first pass B sees a log of two. In the second it has just made it five, so it
            // throws after its own line and C isn't reached.
            if (std::string(name) == "B" && log.size() > 3) throw std::runtime_error("B failed");
        }));
    aggregator.Dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_THROW(aggregator.Dispose(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
}

}  // namespace
