#pragma once

#include "engine/core/Event.h"
#include "framework/ui/UIReference.h"

namespace Orvelt::UISystem {

// A rule that closes one widget when something happens. The widget adds its handler to
// OnConditionFired and initialises the condition when it opens; the UI service closes the
// widget named by Reference, with or without animations as Animated says. A condition fires at
// most once. Stop ends its listening or counting for good (the widget stops its conditions
// when it is de-initialised).
class ClosingCondition {
public:
    virtual ~ClosingCondition() = default;
    ClosingCondition(const ClosingCondition&) = delete;
    ClosingCondition& operator=(const ClosingCondition&) = delete;

    // The widget the condition closes.
    const UIReference& Reference() const { return _reference; }
    // Whether that widget is closed with its animations.
    bool Animated() const { return _animated; }

    // Raised with the condition itself when it fires.
    virtual Engine::EventView<ClosingCondition&>& OnConditionFired() = 0;

    // Starts listening (or counting).
    void Initialize() { OnInitialize(); }
    // Stops listening (or counting); afterwards the condition never fires. Repeats do nothing.
    void Stop() { OnStop(); }

protected:
    ClosingCondition(UIReference reference, bool animated) : _reference(std::move(reference)), _animated(animated) {}

    virtual void OnInitialize() = 0;
    virtual void OnStop() = 0;

private:
    UIReference _reference;
    bool _animated;
};

}  // namespace Orvelt::UISystem
