/*
 * Runs one table of scenarios against Event, SubscriberList and a FrameLoop phase to hold all
 * three to the same rule for lists that change during a raise. A Face adapts each type to Add,
 * Remove and Raise; a Case drives a face through those calls while its handlers write to a log.
 * Every pairing gets a fresh face, log and tally, and the results are compared after the face is
 * destroyed. A separate test, on Event alone, covers ids after Clear.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/reactive/SubscriberList.h"
#include "support/Counted.h"

namespace {

using Log = std::vector<std::string>;

// The types built on the handler list, each driven through its own operations, so one table
// shows they keep one rule for changes during a raise.
struct Face {
    virtual ~Face() = default;
    // Returns a token for Remove.
    virtual int Add(std::function<void()> handler) = 0;
    // Scenarios may pass the same token again after its handler is gone, so a repeated removal
    // must do nothing.
    virtual void Remove(int token) = 0;
    virtual void Raise() = 0;
    // The frame loop refuses a nested frame.
    virtual bool CanRaiseInsideARaise() const { return true; }
};

struct EventFace final : Face {
    Engine::Event<> Event;
    // A token is an index into this vector. Entries are not erased on removal, so tokens stay
    // valid and a repeated Remove still reaches the event itself.
    std::vector<Engine::EventHandlerId> Ids;
    int Add(std::function<void()> handler) override {
        Ids.push_back(Event.Add(std::move(handler)));
        return static_cast<int>(Ids.size()) - 1;
    }
    void Remove(int token) override { Event.Remove(Ids.at(static_cast<std::size_t>(token))); }
    void Raise() override { Event.Raise(); }
};

struct SubscribersFace final : Face {
    Engine::Detail::SubscriberList<> Subscribers;
    // Subscribing returns a disposable instead of an id, so the handle is kept here and Remove
    // disposes it.
    std::vector<std::unique_ptr<Engine::IDisposable>> Handles;
    int Add(std::function<void()> handler) override {
        Handles.push_back(Subscribers.Subscribe(std::move(handler)));
        return static_cast<int>(Handles.size()) - 1;
    }
    void Remove(int token) override { Handles.at(static_cast<std::size_t>(token))->Dispose(); }
    void Raise() override { Subscribers.Notify(); }
};

struct PhaseFace final : Face {
    Engine::FrameLoop Loop;
    std::vector<Engine::PhaseHandlerId> Ids;
    int Add(std::function<void()> handler) override {
        // Every handler goes into one phase, because the rule under test concerns changes to the
        // list that is being run.
        Ids.push_back(Loop.AddHandler(Engine::FramePhase::Update, std::move(handler)));
        return static_cast<int>(Ids.size()) - 1;
    }
    void Remove(int token) override { Loop.RemoveHandler(Ids.at(static_cast<std::size_t>(token))); }
    void Raise() override { Loop.Step(0.1f); }
    bool CanRaiseInsideARaise() const override { return false; }
};

struct Case {
    const char* Name;
    // When true, the case is skipped for a face that refuses nested raises.
    bool RaisesInsideARaise;
    // Adds handlers and raises; the handlers write to the log.
    void (*Run)(Face&, Log&, Support::Tally&);
    Log Expected;
};

const Case Cases[] = {
    {"a handler added during a raise first runs in the next",
     false,
     [](Face& face, Log& log, Support::Tally&) {
         bool added = false;
         face.Add([&] {
             log.push_back("a");
             // The flag limits this to one extra handler: the first raise logs "a", the second "a"
             // and "late".
             if (!added) face.Add([&] { log.push_back("late"); });
             added = true;
         });
         face.Raise();
         face.Raise();
     },
     {"a", "a", "late"}},
    {"a later handler removed during a raise is not called",
     false,
     [](Face& face, Log& log, Support::Tally&) {
         // Set after the first handler is built, hence the capture by reference. Calling Remove
         // with -1 would throw, as the cast turns it into a huge index.
         int victim = -1;
         face.Add([&] {
             log.push_back("a");
             face.Remove(victim);
         });
         victim = face.Add([&] { log.push_back("victim"); });
         face.Add([&] { log.push_back("c"); });
         face.Raise();
         face.Raise();
     },
     {"a", "c", "a", "c"}},
    {"removing a handler that already ran changes nothing after it",
     false,
     [](Face& face, Log& log, Support::Tally&) {
         const int first = face.Add([&] { log.push_back("a"); });
         // Removing an entry in front of the running one must not shift the raise: "c" still
         // follows "b" once. The next raise logs only "b" and "c".
         face.Add([&, first] {
             log.push_back("b");
             face.Remove(first);
         });
         face.Add([&] { log.push_back("c"); });
         face.Raise();
         face.Raise();
     },
     {"a", "b", "c", "b", "c"}},
    {"a handler removing itself ends its call, keeping its captures until the raise ends",
     false,
     [](Face& face, Log& log, Support::Tally& tally) {
         int self = -1;
         self = face.Add([&, captured = Support::Counted(tally, "capture")] {
             face.Remove(self);
             log.push_back(captured.Name() + " alive " + std::to_string(tally.Alive()));
         });
         // Runs after the removed handler's call has ended but within the same raise, and still
         // sees 1 alive: the release waits for the raise, not for the call. The line after the
         // raise then logs 0.
         face.Add([&] { log.push_back("b alive " + std::to_string(tally.Alive())); });
         face.Raise();
         log.push_back("after alive " + std::to_string(tally.Alive()));
         face.Raise();
     },
     {"capture alive 1", "b alive 1", "after alive 0", "b alive 0"}},
    {"a handler that throws leaves the raise and stays in the list",
     false,
     [](Face& face, Log& log, Support::Tally&) {
         bool thrown = false;
         face.Add([&] { log.push_back("a"); });
         face.Add([&] {
             log.push_back("b");
             // Throws the first time only. The first raise logs "a" and "b" and loses "c"; the
             // second logs all three, showing that the list is intact and a raise can start again
             // after an exception.
             if (!thrown) {
                 thrown = true;
                 throw Engine::Exception("broken");
             }
         });
         face.Add([&] { log.push_back("c"); });
         EXPECT_THROW(face.Raise(), Engine::Exception);
         face.Raise();
     },
     {"a", "b", "a", "b", "c"}},
    {"a raise inside a raise runs over the list as it is then",
     true,
     [](Face& face, Log& log, Support::Tally&) {
         // Handlers log the depth at the time of the call. The outer raise logs "a0", the nested
         // one "a1", "b1" and "late1", and the outer one ends with "b0". It does not reach the
         // late handler, which was added after it began.
         int depth = 0;
         face.Add([&] {
             log.push_back("a" + std::to_string(depth));
             if (depth > 0) return;
             ++depth;
             face.Add([&] { log.push_back("late" + std::to_string(depth)); });
             face.Raise();
             --depth;
         });
         face.Add([&] { log.push_back("b" + std::to_string(depth)); });
         face.Raise();
     },
     {"a0", "a1", "b1", "late1", "b0"}},
};

TEST(HandlerList, EveryTypeOnItKeepsTheRuleForChangesDuringARaise) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<Face>()>>> faces = {
        {"Event", [] { return std::make_unique<EventFace>(); }},
        {"SubscriberList", [] { return std::make_unique<SubscribersFace>(); }},
        {"FrameLoop phase", [] { return std::make_unique<PhaseFace>(); }},
    };
    for (const Case& c : Cases) {
        for (const auto& [faceName, make] : faces) {
            SCOPED_TRACE(std::string(c.Name) + " / " + faceName);
            // Declared outside the face's block because captures held by the face report their
            // destruction to it. The block ends before the checks, so a count of 0 also covers
            // what the face released on destruction.
            Support::Tally tally;
            Log log;
            {
                const std::unique_ptr<Face> face = make();
                if (c.RaisesInsideARaise && !face->CanRaiseInsideARaise()) continue;
                c.Run(*face, log, tally);
            }
            EXPECT_EQ(log, c.Expected);
            EXPECT_EQ(tally.Alive(), 0);
        }
    }
}

// Ids handed out after Clear must not match older ones, or a listener removing its old handler
// would take a newcomer's.
TEST(HandlerList, ClearReleasesHandlersAndNeverReusesTheirIds) {
    Support::Tally tally;
    Engine::Event<> event;
    const auto old = event.Add([c = Support::Counted(tally)] {});
    event.Clear();
    EXPECT_EQ(tally.Alive(), 0);
    int runs = 0;
    const auto fresh = event.Add([&] { ++runs; });
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(event.Remove(old));
    event.Raise();
    EXPECT_EQ(runs, 1);
}

}  // namespace
