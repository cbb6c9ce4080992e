#pragma once

#include <memory>

#include "framework/helpers/fsm/State.h"

namespace Orvelt::FSM {

// A move from a source state to a destination state, taken by the machine while it is open.
// Transitions hold their states weakly: states own their outgoing transitions.
class Transition {
public:
    virtual ~Transition() = default;
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // The state left; null once that state is gone (or when none was given).
    virtual std::shared_ptr<State> Source() const = 0;
    // The state entered; null once that state is gone (or when none was given).
    virtual std::shared_ptr<State> Destination() const = 0;
    // Whether the machine may take it now.
    virtual bool IsOpen() const = 0;

    // Called by the machine once it has moved along this transition.
    void TransitionPassed() { TransitionPassedInternal(); }

protected:
    Transition() = default;
    virtual void TransitionPassedInternal() {}
};

// Closed until fired; closes again once the machine has taken it.
class Trigger final : public Transition {
public:
    Trigger(const std::shared_ptr<State>& source, const std::shared_ptr<State>& destination, bool isOpen = false)
        : _source(source), _destination(destination), _isOpen(isOpen) {}

    std::shared_ptr<State> Source() const override { return _source.lock(); }
    std::shared_ptr<State> Destination() const override { return _destination.lock(); }
    bool IsOpen() const override { return _isOpen; }
    // Opens the trigger; the machine takes it at the next tick that reaches it.
    void Fire() { _isOpen = true; }

protected:
    void TransitionPassedInternal() override { _isOpen = false; }

private:
    std::weak_ptr<State> _source;
    std::weak_ptr<State> _destination;
    bool _isOpen;
};

// Always open: taken at the first tick that reaches it.
class OpenTransition final : public Transition {
public:
    OpenTransition(const std::shared_ptr<State>& source, const std::shared_ptr<State>& destination)
        : _source(source), _destination(destination) {}

    std::shared_ptr<State> Source() const override { return _source.lock(); }
    std::shared_ptr<State> Destination() const override { return _destination.lock(); }
    bool IsOpen() const override { return true; }

private:
    std::weak_ptr<State> _source;
    std::weak_ptr<State> _destination;
};

}  // namespace Orvelt::FSM
