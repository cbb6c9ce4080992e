/*
 * Turns clicks and elapsed time into at most one raise of a condition's event. Click conditions
 * subscribe to the input provider and let FiresOn judge each click, while the timer starts a
 * single countdown task. Stopping is final, so initialising a stopped condition does nothing.
 */
#include "framework/ui/ClosingConditions.h"

#include <climits>
#include <cmath>
#include <exception>

#include "engine/core/TimeUnits.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/OperationCanceledException.h"
#include "framework/ui/WidgetMarkers.h"

namespace Orvelt::UISystem {

// Each handler holds its condition weakly: an event raise runs a snapshot of handlers, so a
// condition closed (and destroyed) by an earlier handler of the same click may still be called.
void ClickListeningCondition::OnInitialize() {
    if (_stopped || _clickHandler != 0) return;
    const std::weak_ptr<ClickListeningCondition*> weak = _self;
    _clickHandler = _clickDispatcher->OnClickDetected().Add(
        [weak](const UIReference& reference, const Engine::UI::PointerEventData&) {
            if (auto alive = weak.lock()) (*alive)->HandleClick(reference);
        });
    // Only a condition that fires on background clicks listens to them.
    if (!FiresOn(UIReference())) return;
    _rootHandler = _clickDispatcher->OnRootClickDetected().Add([weak](const Engine::UI::PointerEventData&) {
        if (auto alive = weak.lock()) (*alive)->HandleClick(UIReference());
    });
}

void ClickListeningCondition::HandleClick(const UIReference& reference) {
    if (_stopped || !FiresOn(reference)) return;
    // Stopping first means a further click raised from inside a handler can't fire the condition
    // again.
    OnStop();
    // Last: a handler may close the widget and destroy this condition.
    _conditionFired.Raise(*this);
}

bool ClickListeningCondition::IsOwnClick(const UIReference& clicked) const {
    // The background is no widget's own: a click condition therefore skips the background
    // subscription and a mis-click condition takes it.
    if (!clicked) return false;
    if (clicked == Reference()) return true;
    const std::shared_ptr<IUIWidget> own = Reference().Widget();
    if (!own) return false;
    std::shared_ptr<IUIWidget> at = clicked.Widget();
    // Climbs only while the current widget is embedded. With C embedded in B and B embedded in
    // this widget, a click on C goes to B, then here, and matches; a child that isn't embedded
    // ends the climb.
    while (at && dynamic_cast<IEmbeddedWidget*>(at.get()) != nullptr) {
        at = at->Parent();
        if (at == own) return true;
    }
    return false;
}

void ClickListeningCondition::OnStop() {
    if (_stopped) return;
    _stopped = true;
    if (_clickHandler != 0) _clickDispatcher->OnClickDetected().Remove(_clickHandler);
    if (_rootHandler != 0) _clickDispatcher->OnRootClickDetected().Remove(_rootHandler);
    _clickHandler = 0;
    _rootHandler = 0;
}

int TimerClosingCondition::DelayMilliseconds(float seconds) {
    const float product = seconds * 1000.0f;
    if (std::isnan(product) || product <= 0.0f) return 0;
    // As a float this literal is 2147483648, so a product below it fits an int; 3,000,000 seconds
    // is cut to INT_MAX.
    if (product >= 2147483647.0f) return INT_MAX;
    return Engine::SecondsToMilliseconds(seconds);
}

namespace {

Engine::Task<> CountDown(int milliseconds, Engine::CancellationToken token,
                         std::weak_ptr<TimerClosingCondition*> condition, Engine::Event<ClosingCondition&>* fired) {
    try {
        co_await Engine::Delay(milliseconds, token);
    } catch (const Engine::OperationCanceledException&) {
        co_return;
    }
    const auto alive = condition.lock();
    // `fired` points into the condition, so it may be used only after the lock shows the condition
    // still exists.
    if (!alive || token.IsCancellationRequested()) co_return;
    fired->Raise(**alive);
}

}  // namespace

void TimerClosingCondition::OnInitialize() {
    if (_started || _cancellation.IsCancellationRequested()) return;
    _started = true;
    Engine::Forget(CountDown(DelayMilliseconds(_seconds), _cancellation.Token(), _self, &_conditionFired));
}

void TimerClosingCondition::OnStop() {
    if (!_cancellation.IsCancellationRequested()) _cancellation.Cancel();
}

}  // namespace Orvelt::UISystem
