#pragma once

#include <functional>
#include <memory>

#include "framework/ui/UIReference.h"
#include "framework/ui/UIWidgetState.h"

namespace Orvelt::UISystem {

// One state change of a widget: its handle, the state it had and the state it has now.
class StateChangedArgs {
public:
    StateChangedArgs(UIReference sender, UIWidgetState previousState, UIWidgetState currentState)
        : _sender(std::move(sender)), _previousState(previousState), _currentState(currentState) {}

    const UIReference& Sender() const { return _sender; }
    UIWidgetState PreviousState() const { return _previousState; }
    UIWidgetState CurrentState() const { return _currentState; }

private:
    UIReference _sender;
    UIWidgetState _previousState;
    UIWidgetState _currentState;
};

// A handler of state changes. Handlers are held and removed by identity (the pointer), so the
// same handler added twice is held once; null means "no handler".
using StateChangedHandler = std::shared_ptr<const std::function<void(const StateChangedArgs&)>>;

// A handler with its own identity around `handler`.
inline StateChangedHandler MakeStateChangedHandler(std::function<void(const StateChangedArgs&)> handler) {
    return std::make_shared<const std::function<void(const StateChangedArgs&)>>(std::move(handler));
}

}  // namespace Orvelt::UISystem
