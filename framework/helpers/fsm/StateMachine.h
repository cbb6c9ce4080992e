#pragma once

#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/tasks/Task.h"
#include "framework/helpers/fsm/State.h"
#include "framework/helpers/fsm/Transition.h"

namespace Orvelt::FSM {

// A finite-state machine that, once running, takes at most one open transition per frame: the
// first open one of AnyState, else the first open one of the current state. StartState and
// AnyState take part only once they have been configured as states.
class StateMachine {
public:
    StateMachine();
    // Stops a running loop: it ends at its next resumption without touching the machine.
    ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // The state the machine is in; null until Run has entered StartState.
    const std::shared_ptr<State>& CurrentState() const { return _core->Current; }
    const std::shared_ptr<State>& StartState() const { return _core->Start; }
    const std::shared_ptr<State>& AnyState() const { return _core->Any; }

    // Adds states (ones already present are ignored). Returns the machine for chaining.
    StateMachine& Configure(std::initializer_list<std::shared_ptr<State>> states);
    StateMachine& Configure(const std::vector<std::shared_ptr<State>>& states);
    // Adds transitions in order. Throws Engine::Exception for a transition without source or
    // destination, or whose states are not in the machine; the ones before it stay configured.
    StateMachine& Configure(std::initializer_list<std::shared_ptr<Transition>> transitions);
    StateMachine& Configure(const std::vector<std::shared_ptr<Transition>>& transitions);

    // Starts the endless loop, fire-and-forget: enter StartState, then tick once per frame. The
    // first tick runs inside this call. A failing hook ends the loop and is reported as an
    // unobserved failure.
    void Run();

private:
    struct Core {
        std::shared_ptr<State> Current;
        std::shared_ptr<State> Start;
        std::shared_ptr<State> Any;
        std::unordered_set<std::shared_ptr<State>> States;
        std::unordered_set<std::shared_ptr<Transition>> Transitions;
        bool Stopped = false;
    };

    void AddTransition(const std::shared_ptr<Transition>& transition);
    static Engine::Task<> RunLoop(std::shared_ptr<Core> core);
    static Engine::Task<> Tick(std::shared_ptr<Core> core);
    static Engine::Task<> ChangeState(std::shared_ptr<Core> core, std::shared_ptr<State> state);

    // Shared with the running loop so that it can outlive the machine safely.
    std::shared_ptr<Core> _core;
};

}  // namespace Orvelt::FSM
