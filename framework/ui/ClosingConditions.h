#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/tasks/Cancellation.h"
#include "engine/ui/PointerEventData.h"
#include "framework/ui/ClosingCondition.h"
#include "framework/ui/IInputProvider.h"
#include "framework/ui/UIReference.h"

namespace Orvelt::UISystem {

// What the two click conditions share: they listen to the input provider from Initialize until
// they fire or are stopped, and fire at most once.
class ClickListeningCondition : public ClosingCondition {
public:
    Engine::EventView<ClosingCondition&>& OnConditionFired() final { return _conditionFired; }

protected:
    // `clickDispatcher` (the UI service) must outlive the condition.
    ClickListeningCondition(IInputProvider* clickDispatcher, UIReference reference, bool animated)
        : ClosingCondition(std::move(reference), animated), _clickDispatcher(clickDispatcher) {}
    ~ClickListeningCondition() override { OnStop(); }

    void OnInitialize() final;
    void OnStop() final;

    // A click on the layout of `reference`'s widget; the background when `reference` is none.
    virtual bool FiresOn(const UIReference& reference) const = 0;
    // True when `clicked` names the condition's widget or an embedded widget inside it (an
    // embedded widget's layout takes the clicks on its area before the layout around it).
    bool IsOwnClick(const UIReference& clicked) const;

private:
    void HandleClick(const UIReference& reference);

    IInputProvider* const _clickDispatcher;
    Engine::Event<ClosingCondition&> _conditionFired;
    Engine::EventHandlerId _clickHandler = 0;
    Engine::EventHandlerId _rootHandler = 0;
    bool _stopped = false;
    // Handlers hold it weakly: one still queued in a raise after the condition is gone does nothing.
    std::shared_ptr<ClickListeningCondition*> _self = std::make_shared<ClickListeningCondition*>(this);
};

// Fires on the first click on its widget's own layout (embedded widgets inside it included).
// Listens to layout clicks only.
class ClickClosingCondition final : public ClickListeningCondition {
public:
    ClickClosingCondition(IInputProvider* clickDispatcher, UIReference reference, bool animated)
        : ClickListeningCondition(clickDispatcher, std::move(reference), animated) {}

protected:
    bool FiresOn(const UIReference& reference) const override { return IsOwnClick(reference); }
};

// Fires on the first click anywhere but its widget's own layout (embedded widgets inside it
// included): another widget's layout or the background.
class MisClickClosingCondition final : public ClickListeningCondition {
public:
    MisClickClosingCondition(IInputProvider* clickDispatcher, UIReference reference, bool animated)
        : ClickListeningCondition(clickDispatcher, std::move(reference), animated) {}

protected:
    bool FiresOn(const UIReference& reference) const override { return !IsOwnClick(reference); }
};

// Fires once `seconds` of scaled game time have passed since it was initialised (time scale 0
// holds it). The seconds become whole milliseconds, halves to even, kept within [0, 2^31 - 1].
class TimerClosingCondition final : public ClosingCondition {
public:
    TimerClosingCondition(UIReference reference, bool animated, float seconds)
        : ClosingCondition(std::move(reference), animated), _seconds(seconds) {}
    ~TimerClosingCondition() override { OnStop(); }

    Engine::EventView<ClosingCondition&>& OnConditionFired() override { return _conditionFired; }

    // The delay for `seconds`, in milliseconds.
    static int DelayMilliseconds(float seconds);

protected:
    void OnInitialize() override;
    void OnStop() override;

private:
    const float _seconds;
    Engine::Event<ClosingCondition&> _conditionFired;
    Engine::CancellationSource _cancellation;
    bool _started = false;
    std::shared_ptr<TimerClosingCondition*> _self = std::make_shared<TimerClosingCondition*>(this);
};

}  // namespace Orvelt::UISystem
