/*
 * Runs a state machine on states that log their entries and exits, and compares the log and the
 * current state after each frame. Run() enters the start state and makes the first tick inside the
 * call; later ticks come with runtime steps, and a tick takes one open transition. Taking it exits
 * the old state, enters the new one and then makes that the current state. Entry and exit are
 * tasks, so a change can last several frames. States are configured before the transitions that
 * name them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "framework/helpers/fsm/StateMachine.h"

namespace {

using namespace Orvelt::FSM;

// Writes "enter X" / "exit X" into a shared log; can take frames or fail on entry.
class LoggedState : public State {
public:
    LoggedState(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    // Frames the entry waits after its log line is written, so a slow entry shows in the log from
    // its first frame.
    int EnterFrames = 0;
    bool FailOnEnter = false;
    // When set, entry records this machine's current state, which shows whether the change is made
    // before or after the hook.
    const StateMachine* Machine = nullptr;
    std::shared_ptr<State> CurrentSeenOnEnter;

protected:
    Engine::Task<> EnterInternal() override {
        if (Machine) CurrentSeenOnEnter = Machine->CurrentState();
        _log.push_back("enter " + _name);
        for (int i = 0; i < EnterFrames; ++i) co_await Engine::NextFrame();
        if (FailOnEnter) throw Engine::Exception("enter of " + _name + " failed");
    }
    Engine::Task<> ExitInternal() override {
        _log.push_back("exit " + _name);
        // Makes the body a coroutine although it waits for nothing; without it the function would
        // have to build and return a task itself.
        co_return;
    }

private:
    std::string _name;
    // Borrowed, so the vector must outlive the state. The fixture declares its log ahead of the
    // machine and the states for that.
    std::vector<std::string>& _log;
};

struct MachineFixture : ::testing::Test {
    // Declared first and so destroyed last, after the machine whose loop it steps.
    Engine::Runtime runtime;
    std::vector<std::string> log;
    StateMachine machine;
    std::shared_ptr<LoggedState> a = std::make_shared<LoggedState>("a", log);
    std::shared_ptr<LoggedState> b = std::make_shared<LoggedState>("b", log);
    void Frame() { runtime.Step(0.25f); }
};

TEST_F(MachineFixture, RunEntersStartStateAndTicksInsideTheCall) {
    machine.Configure({machine.StartState(), a});
    machine.Configure({std::make_shared<OpenTransition>(machine.StartState(), a)});
    machine.Run();
    // The start state is entered and the first tick already took the open transition.
    EXPECT_EQ(machine.CurrentState(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a"}));
}

TEST_F(MachineFixture, WithoutTransitionsStaysInStartState) {
    machine.Run();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(machine.CurrentState(), machine.StartState());
}

TEST_F(MachineFixture, TriggerIsTakenOnceAfterFireThenCloses) {
    // A trigger made from two states starts closed and waits for Fire(). A third argument of true,
    // as in the next test, starts it open.
    auto toB = std::make_shared<Trigger>(a, b);
    auto back = std::make_shared<Trigger>(b, a);
    machine.Configure({machine.StartState(), a, b});
    machine.Configure({std::make_shared<OpenTransition>(machine.StartState(), a), toB, back});
    machine.Run();
    Frame();
    EXPECT_EQ(machine.CurrentState(), a);
    toB->Fire();
    EXPECT_EQ(machine.CurrentState(), a);  // taken at the next tick, not at once
    Frame();
    EXPECT_EQ(machine.CurrentState(), b);
    EXPECT_FALSE(toB->IsOpen());
    // One more tick in b: the way back was never fired, so the machine has to stay.
    Frame();
    EXPECT_EQ(machine.CurrentState(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
}

TEST_F(MachineFixture, AnyStateWinsAndFirstConfiguredOfTheCurrentStateWins) {
    auto c = std::make_shared<LoggedState>("c", log);
    // AnyState is configured like an ordinary state, because a transition may only name states the
    // machine holds.
    machine.Configure({machine.StartState(), machine.AnyState(), a, b, c});
    auto fromAny = std::make_shared<Trigger>(machine.AnyState(), c);
    machine.Configure({std::make_shared<Trigger>(machine.StartState(), a, true),
                       std::make_shared<Trigger>(machine.StartState(), b, true), fromAny});
    machine.Run();
    EXPECT_EQ(machine.CurrentState(), a);  // first of two open ones leaving StartState
    fromAny->Fire();
    Frame();
    // State a has no transitions of its own; the one leaving AnyState applies to it although a
    // isn't its source.
    EXPECT_EQ(machine.CurrentState(), c);
}

TEST_F(MachineFixture, ChangeExitsBeforeEnteringAndSetsCurrentLast) {
    b->EnterFrames = 2;
    b->Machine = &machine;
    machine.Configure({machine.StartState(), a, b});
    machine.Configure(
        {std::make_shared<OpenTransition>(machine.StartState(), a), std::make_shared<OpenTransition>(a, b)});
    machine.Run();
    Frame();  // tick: a -> b starts, b's entry takes two frames
    EXPECT_EQ(b->CurrentSeenOnEnter, a);
    // While b is still entering, the machine keeps reporting a, even though a's exit has already
    // run. The two frames below use up b's two waits.
    EXPECT_EQ(machine.CurrentState(), a);
    Frame();
    Frame();
    EXPECT_EQ(machine.CurrentState(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
}

TEST_F(MachineFixture, ConfigureRejectsMissingAndUnknownStates) {
    struct Case {
        std::shared_ptr<Transition> transition;
        std::string message;
    };
    const std::vector<Case> cases = {
        {std::make_shared<OpenTransition>(nullptr, a), "Source and destination states of transition can't be null."},
        {std::make_shared<OpenTransition>(machine.StartState(), a),
         "Source or destination not presented in state machine."},
    };
    // StartState is left out on purpose, which makes it the unknown source in the second case.
    machine.Configure({a, b});
    for (const auto& c : cases) {
        // Made anew for each case, so finding it last in a's list can't be a leftover of the case
        // before.
        auto ok = std::make_shared<OpenTransition>(a, b);
        try {
            machine.Configure({ok, c.transition});
            ADD_FAILURE() << "no failure for " << c.message;
        } catch (const Engine::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The transition before the failing one stays configured.
        EXPECT_EQ(a->OutgoingTransitions().back(), ok);
    }
}

TEST_F(MachineFixture, FailingHookEndsTheLoopAndIsReported) {
    Engine::Log::Capture capture;
    b->FailOnEnter = true;
    auto toB = std::make_shared<Trigger>(a, b, true);
    machine.Configure({machine.StartState(), a, b});
    machine.Configure({std::make_shared<OpenTransition>(machine.StartState(), a), toB});
    machine.Run();
    Frame();
    EXPECT_TRUE(capture.Contains("enter of b failed"));
    // a has been exited and b never finished entering, yet a remains current because that change
    // comes last.
    EXPECT_EQ(machine.CurrentState(), a);
    EXPECT_TRUE(toB->IsOpen());  // not reported as passed
    // The trigger is still open, so a loop that was still alive would take it again and the log
    // would grow.
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
}

TEST(StateMachine, DestroyedWhileRunningStopsItsLoop) {
    Engine::Runtime runtime;
    std::vector<std::string> log;
    auto a = std::make_shared<LoggedState>("a", log);
    {
        StateMachine machine;
        machine.Configure({machine.AnyState(), a});
        // Run() takes this transition in its first tick, which gives the single "enter a".
        machine.Configure({std::make_shared<OpenTransition>(machine.AnyState(), a)});
        machine.Run();
    }
    // The runtime outlives the machine, so a loop that hadn't stopped would be resumed by these
    // steps and work on a destroyed object.
    runtime.Step(0.25f);
    runtime.Step(0.25f);
    // AnyState re-enters every tick while running; after destruction nothing more happens.
    EXPECT_EQ(log, (std::vector<std::string>{"enter a"}));
}

}  // namespace
