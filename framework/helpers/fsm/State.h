#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/tasks/Task.h"

namespace Orvelt::FSM {

class Transition;

// One state of a StateMachine: asynchronous enter and exit hooks plus the transitions that leave
// it, in the order they were configured. States are shared; transitions refer back to them weakly.
class State {
public:
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Runs EnterInternal; its failure fails the task.
    Engine::Task<> Enter();
    // Runs ExitInternal; its failure fails the task.
    Engine::Task<> Exit();

    // The transitions that leave this state, in configuration order.
    std::span<const std::shared_ptr<Transition>> OutgoingTransitions() const { return _outgoingTransitions; }
    // Appends a transition leaving this state (the machine calls it while configuring).
    void AddOutgoingTransition(std::shared_ptr<Transition> transition);

protected:
    State() = default;
    virtual Engine::Task<> EnterInternal() = 0;
    virtual Engine::Task<> ExitInternal() = 0;

private:
    std::vector<std::shared_ptr<Transition>> _outgoingTransitions;
};

// A state whose hooks complete at once.
class EmptyState : public State {
public:
    EmptyState() = default;

protected:
    Engine::Task<> EnterInternal() override;
    Engine::Task<> ExitInternal() override;
};

}  // namespace Orvelt::FSM
