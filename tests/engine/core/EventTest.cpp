/*
 * Pins down how Engine::Event adds, removes, raises and releases handlers, above all when the list
 * changes while a raise is running. Handlers append to a log or bump a counter, and the test
 * compares the result with the expected order, so a skipped, extra or misplaced call shows up.
 * Tests on lifetime capture a Support::Counted in the handler and read its Tally to see when the
 * event lets go of the callable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "support/Counted.h"

namespace {

using Log = std::vector<std::string>;

// The three methods take the same argument but log different text, so an entry tells both the
// target and the method. With the name "first" and the value 1 they log "first:1", "first other:1"
// and "first const:1".
struct Listener {
    // Borrowed: the log must outlive every call made through the listener.
    Log* Calls;
    std::string Name;
    void OnValue(int value) { Calls->push_back(Name + ":" + std::to_string(value)); }
    void OnOther(int value) { Calls->push_back(Name + " other:" + std::to_string(value)); }
    void OnConst(int value) const { Calls->push_back(Name + " const:" + std::to_string(value)); }
};

// Lets a test pass a derived pointer together with a method that belongs to the base.
struct DerivedListener : Listener {};

TEST(Event, RaisesHandlersInOrderWithArguments) {
    Engine::Event<int, const std::string&> event;
    Log calls;
    event.Add([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    event.Add([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    event.Raise(1, "x");
    event.Raise(2, "y");
    EXPECT_EQ(calls, (Log{"a1x", "b1x", "a2y", "b2y"}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, RaiseWithoutHandlersDoesNothing) {
    Engine::Event<> event;
    EXPECT_TRUE(event.Empty());
    event.Raise();
}

TEST(Event, RemoveByIdRemovesOnlyThatHandler) {
    Engine::Event<> event;
    Log calls;
    event.Add([&] { calls.push_back("a"); });
    const auto b = event.Add([&] { calls.push_back("b"); });
    event.Add([&] { calls.push_back("c"); });

    EXPECT_TRUE(event.Remove(b));
    EXPECT_FALSE(event.Remove(b));
    // An id that matches no handler gives false, not an exception. Zero is one of these, so later
    // tests can use it for an id that is not set yet.
    EXPECT_FALSE(event.Remove(Engine::EventHandlerId{0}));
    EXPECT_FALSE(event.Remove(Engine::EventHandlerId{999}));
    event.Raise();
    EXPECT_EQ(calls, (Log{"a", "c"}));
}

TEST(Event, MemberHandlersAreRemovedByTargetAndMethod) {
    Log calls;
    Listener first{&calls, "first"};
    Listener second{&calls, "second"};

    // Each case removes one target and method pair from the same four handlers, and After is the
    // log of a raise with 1. The two failing cases pair second with a method that only first
    // registered, so matching on the target alone or the method alone would remove a handler and
    // break the log.
    struct Case {
        const char* Name;
        bool (*RemoveFrom)(Engine::Event<int>&, Listener&, Listener&);
        bool Removed;
        Log After;
    };
    const Case cases[] = {
        {"same target and method",
         [](auto& e, Listener& a, Listener&) { return e.Remove(&a, &Listener::OnValue); },
         true,
         {"second:1", "first other:1", "first const:1"}},
        {"other target",
         [](auto& e, Listener&, Listener& b) { return e.Remove(&b, &Listener::OnOther); },
         false,
         {"first:1", "second:1", "first other:1", "first const:1"}},
        {"other method",
         [](auto& e, Listener&, Listener& b) { return e.Remove(&b, &Listener::OnConst); },
         false,
         {"first:1", "second:1", "first other:1", "first const:1"}},
        {"const method",
         [](auto& e, Listener& a, Listener&) { return e.Remove(&a, &Listener::OnConst); },
         true,
         {"first:1", "second:1", "first other:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Event<int> event;
        event.Add(&first, &Listener::OnValue);
        event.Add(&second, &Listener::OnValue);
        event.Add(&first, &Listener::OnOther);
        event.Add(&first, &Listener::OnConst);
        EXPECT_EQ(c.RemoveFrom(event, first, second), c.Removed);
        // The log is shared by all cases, so entries of the previous case have to go first.
        calls.clear();
        event.Raise(1);
        EXPECT_EQ(calls, c.After);
    }
}

TEST(Event, RemovingARepeatedMemberHandlerRemovesTheLastAdded) {
    Log calls;
    Listener listener{&calls, "l"};
    Engine::Event<int> event;
    event.Add(&listener, &Listener::OnValue);
    event.Add([&](int) { calls.push_back("lambda"); });
    event.Add(&listener, &Listener::OnValue);

    // The pair sits before and after the lambda. Taking the later one leaves "l:7" ahead of
    // "lambda"; taking the earlier one would turn the log around.
    EXPECT_TRUE(event.Remove(&listener, &Listener::OnValue));
    event.Raise(7);
    EXPECT_EQ(calls, (Log{"l:7", "lambda"}));

    // One removal takes one handler: this takes the remaining copy, the next finds none, and only
    // the lambda is left to count.
    EXPECT_TRUE(event.Remove(&listener, &Listener::OnValue));
    EXPECT_FALSE(event.Remove(&listener, &Listener::OnValue));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, MemberOfABaseClassIsMatchedThroughADerivedTarget) {
    Log calls;
    DerivedListener derived;
    derived.Calls = &calls;
    derived.Name = "d";
    Engine::Event<int> event;
    event.Add(&derived, &Listener::OnValue);
    // The handler was added through a DerivedListener pointer and is removed through a Listener
    // pointer, so the match must not depend on the static type of the pointer passed in.
    Listener* asBase = &derived;
    EXPECT_TRUE(event.Remove(asBase, &Listener::OnValue));
    EXPECT_TRUE(event.Empty());
}

TEST(Event, RejectsEmptyHandlerAndNullTarget) {
    Engine::Event<int> event;
    EXPECT_THROW(event.Add(Engine::Event<int>::Handler{}), Engine::Exception);
    Listener* none = nullptr;
    // Adding with a null target throws, while removing with one only reports false. Neither
    // refused Add may leave an entry behind, hence the check for an empty event at the end.
    EXPECT_THROW(event.Add(none, &Listener::OnValue), Engine::Exception);
    EXPECT_FALSE(event.Remove(none, &Listener::OnValue));
    EXPECT_TRUE(event.Empty());
}

TEST(Event, HandlerRemovingItselfFinishesItsCallAndIsReleasedAfterTheRaise) {
    Support::Tally tally;
    Engine::Event<> event;
    // Captured by reference, because the id is known only once Add returns, after the lambda was
    // built.
    Engine::EventHandlerId self = 0;
    int runs = 0;
    bool aliveDuringOwnCall = false;
    self = event.Add([&, captured = Support::Counted(tally, "capture")] {
        ++runs;
        event.Remove(self);
        // The callable (and what it captured) must survive its own removal.
        aliveDuringOwnCall = tally.Alive() >= 1 && captured.Name() == "capture";
    });
    int after = 0;
    event.Add([&] { ++after; });

    // Removing the running handler must not make the raise skip the one behind it: after reaches 1
    // here and 2 in the second raise, while runs stays at 1.
    event.Raise();
    EXPECT_TRUE(aliveDuringOwnCall);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(tally.Alive(), 0) << "the removed handler's capture is released once the raise ends";

    event.Raise();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(after, 2);
}

TEST(Event, RemovedDuringARaiseIsNotCalledAndAddedRunsFromTheNextRaise) {
    Engine::Event<> event;
    Log calls;
    Engine::EventHandlerId victim = 0;
    event.Add([&] {
        calls.push_back("first");
        // Makes the change happen once. In the second raise victim is 0, so the handler only logs
        // and the result is "first", "added" with no second "added".
        if (victim != 0) {
            event.Remove(victim);
            victim = 0;
            event.Add([&] { calls.push_back("added"); });
        }
    });
    victim = event.Add([&] { calls.push_back("victim"); });

    event.Raise();
    EXPECT_EQ(calls, (Log{"first"})) << "a handler removed before it is reached is not called";
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (Log{"first", "added"}));
}

// A handler that destroys another handler's target (which removes its handler as it goes) must
// not see that handler called on the destroyed object.
TEST(Event, HandlerOfATargetDestroyedDuringTheRaiseIsNotCalled) {
    struct Target {
        Engine::Event<int>& Source;
        Log& Calls;
        // Registers a raw pointer to itself, which the destructor takes back. The event is
        // therefore used until the very end of the target and must outlive it; the test declares
        // the event first.
        Target(Engine::Event<int>& source, Log& calls) : Source(source), Calls(calls) { Source.Add(this, &Target::On); }
        ~Target() { Source.Remove(this, &Target::On); }
        void On(int value) { Calls.push_back("target:" + std::to_string(value)); }
    };
    Engine::Event<int> event;
    Log calls;
    std::unique_ptr<Target> target;
    // Added before the target exists, so it runs ahead of the target's handler, and the reset
    // makes the destructor call Remove in the middle of the raise.
    event.Add([&](int) { target.reset(); });
    target = std::make_unique<Target>(event, calls);
    event.Raise(1);
    EXPECT_TRUE(calls.empty());

    Engine::Event<> cleared;
    int runs = 0;
    // Clear inside a raise counts as removing each handler: the one not yet reached stays
    // uncalled.
    cleared.Add([&] { cleared.Clear(); });
    cleared.Add([&] { ++runs; });
    cleared.Raise();
    EXPECT_EQ(runs, 0);
}

TEST(Event, NestedRaiseSeesTheCurrentHandlers) {
    Engine::Event<int> event;
    Log calls;
    event.Add([&](int depth) {
        calls.push_back("outer" + std::to_string(depth));
        if (depth == 0) {
            // The raise with 0 logs "outer0", then the nested raise with 1 logs "outer1" and
            // "late1". No "late0" follows, since the outer raise began before this handler was
            // added.
            event.Add([&](int d) { calls.push_back("late" + std::to_string(d)); });
            event.Raise(1);
        }
    });
    event.Raise(0);
    EXPECT_EQ(calls, (Log{"outer0", "outer1", "late1"}));
}

TEST(Event, ExceptionFromAHandlerPropagatesAndSkipsTheRest) {
    Engine::Event<> event;
    int later = 0;
    event.Add([] { throw Engine::Exception("handler failed"); });
    event.Add([&] { ++later; });
    EXPECT_THROW(event.Raise(), Engine::Exception);
    EXPECT_EQ(later, 0);
    // Throwing does not cost a handler its place: both are still registered.
    EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, HandlerMayDestroyTheEventItRuns) {
    auto event = std::make_unique<Engine::Event<>>();
    int second = 0;
    // Destroys the event while its Raise is on the stack. Unlike Clear, this does not stop the
    // raise: the second handler is still called, so the raise may not depend on the event object
    // staying alive.
    event->Add([&] { event.reset(); });
    event->Add([&] { ++second; });
    event->Raise();
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(second, 1);
}

TEST(Event, ClearAndDestructionReleaseHandlers) {
    Support::Tally tally;
    {
        Engine::Event<> event;
        event.Add([c = Support::Counted(tally)] {});
        event.Add([c = Support::Counted(tally)] {});
        EXPECT_EQ(tally.Alive(), 2);
        event.Clear();
        EXPECT_EQ(tally.Alive(), 0);
        EXPECT_TRUE(event.Empty());
        // A cleared event takes new handlers; this one is released by the event's destructor at
        // the end of the block.
        event.Add([c = Support::Counted(tally)] {});
        EXPECT_EQ(tally.Alive(), 1);
    }
    EXPECT_EQ(tally.Alive(), 0);
}

TEST(Event, MovedEventKeepsItsHandlers) {
    Engine::Event<> source;
    int runs = 0;
    const auto id = source.Add([&] { ++runs; });
    // The move carries the ids along with the handlers, so an id from the source still removes its
    // handler from the new event.
    Engine::Event<> moved = std::move(source);
    moved.Raise();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(moved.Remove(id));
}

}  // namespace
