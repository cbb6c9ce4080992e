/*
 * Runs states through an asynchronous loop: it enters the start state, then each tick looks for an
 * open transition, exits the current state, enters the destination and notifies the transition.
 * The coroutines work on a shared core, not on the machine, and read its stop flag after awaiting.
 * States must be configured before the transitions that join them.
 */
#include "framework/helpers/fsm/StateMachine.h"

#include "engine/core/Exception.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"

namespace Orvelt::FSM {

StateMachine::StateMachine() : _core(std::make_shared<Core>()) {
    _core->Start = std::make_shared<EmptyState>();
    _core->Any = std::make_shared<EmptyState>();
}

// Interrupts nothing: a hook in progress runs on, and the loop sees the flag once that hook
// completes.
StateMachine::~StateMachine() { _core->Stopped = true; }

StateMachine& StateMachine::Configure(std::initializer_list<std::shared_ptr<State>> states) {
    for (const auto& state : states) _core->States.insert(state);
    return *this;
}

StateMachine& StateMachine::Configure(const std::vector<std::shared_ptr<State>>& states) {
    for (const auto& state : states) _core->States.insert(state);
    return *this;
}

StateMachine& StateMachine::Configure(std::initializer_list<std::shared_ptr<Transition>> transitions) {
    for (const auto& transition : transitions) AddTransition(transition);
    return *this;
}

StateMachine& StateMachine::Configure(const std::vector<std::shared_ptr<Transition>>& transitions) {
    for (const auto& transition : transitions) AddTransition(transition);
    return *this;
}

void StateMachine::AddTransition(const std::shared_ptr<Transition>& transition) {
    // A null transition counts as one without endpoints, so it throws below before anything is
    // stored.
    auto source = transition ? transition->Source() : nullptr;
    auto destination = transition ? transition->Destination() : nullptr;
    if (!source || !destination) throw Engine::Exception("Source and destination states of transition can't be null.");
    if (!_core->States.contains(source) || !_core->States.contains(destination))
        throw Engine::Exception("Source or destination not presented in state machine.");
    // A transition configured twice is kept once in the set but appended twice to its source.
    _core->Transitions.insert(transition);
    source->AddOutgoingTransition(transition);
}

void StateMachine::Run() { Engine::Forget(RunLoop(_core)); }

Engine::Task<> StateMachine::RunLoop(std::shared_ptr<Core> core) {
    co_await ChangeState(core, core->Start);
    while (!core->Stopped) {
        co_await Tick(core);
        // Ends the loop at once instead of holding the core for another frame.
        if (core->Stopped) break;
        co_await Engine::NextFrame();
    }
}

Engine::Task<> StateMachine::Tick(std::shared_ptr<Core> core) {
    // Indexes, not iterators: configuring during an await may grow the lists.
    for (const auto& from : {core->Any, core->Current}) {
        if (!from) continue;
        const auto transitions = from->OutgoingTransitions();
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            // Held by value: it must outlive the await, whatever the list does meanwhile.
            // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
            std::shared_ptr<Transition> transition = transitions[i];
            if (!transition->IsOpen()) continue;
            // The destination is not compared with the current state, so a transition back to it
            // exits and enters it again.
            co_await ChangeState(core, transition->Destination());
            if (core->Stopped) co_return;
            transition->TransitionPassed();
            co_return;
        }
    }
}

Engine::Task<> StateMachine::ChangeState(std::shared_ptr<Core> core, std::shared_ptr<State> state) {
    if (!state) throw Engine::Exception("Source and destination states of transition can't be null.");
    // The local copy keeps the state alive while its exit hook is awaited.
    if (auto current = core->Current) {
        co_await current->Exit();
        if (core->Stopped) co_return;
    }
    co_await state->Enter();
    if (core->Stopped) co_return;
    // Set only after entering succeeds: until then, or if the enter hook throws, the machine still
    // reports the state it has already exited.
    core->Current = std::move(state);
}

}  // namespace Orvelt::FSM
