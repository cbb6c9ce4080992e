/*
 * Wraps a state's virtual enter and exit hooks in tasks that finish when the hook does, and stores
 * the transitions leaving the state.
 */
#include "framework/helpers/fsm/State.h"

#include "framework/helpers/fsm/Transition.h"

namespace Orvelt::FSM {

Engine::Task<> State::Enter() { co_await EnterInternal(); }

Engine::Task<> State::Exit() { co_await ExitInternal(); }

void State::AddOutgoingTransition(std::shared_ptr<Transition> transition) {
    _outgoingTransitions.push_back(std::move(transition));
}

Engine::Task<> EmptyState::EnterInternal() { co_return; }

Engine::Task<> EmptyState::ExitInternal() { co_return; }

}  // namespace Orvelt::FSM
