#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"

namespace Orvelt::SubscriptionHelper {

// A disposable that undoes one subscription. Every Dispose() undoes it again: there is no
// "already disposed" guard, so an action runs once per call.
class Subscription : public Engine::IDisposable {
public:
    void Dispose() final { OnDispose(); }

    // Wraps `unsubscribeAction`, which runs on each Dispose(). An empty action throws
    // std::bad_function_call when disposed.
    static std::unique_ptr<Subscription> Create(std::function<void()> unsubscribeAction);

    // Adds `handler` to `event` at once; each Dispose() removes it (a second removal finds
    // nothing). The event is not owned: dispose the subscription before the event goes.
    template <class... Args>
    static std::unique_ptr<Subscription> Create(Engine::EventView<Args...>& event,
                                                std::type_identity_t<std::function<void(Args...)>> handler);

protected:
    Subscription() = default;
    virtual void OnDispose() = 0;
};

// A subscription undone by an arbitrary action.
class ActionUnsubscribableSubscription final : public Subscription {
public:
    explicit ActionUnsubscribableSubscription(std::function<void()> unsubscribeAction)
        : _unsubscribeAction(std::move(unsubscribeAction)) {}

protected:
    void OnDispose() override { _unsubscribeAction(); }

private:
    const std::function<void()> _unsubscribeAction;
};

inline std::unique_ptr<Subscription> Subscription::Create(std::function<void()> unsubscribeAction) {
    return std::make_unique<ActionUnsubscribableSubscription>(std::move(unsubscribeAction));
}

template <class... Args>
std::unique_ptr<Subscription> Subscription::Create(Engine::EventView<Args...>& event,
                                                   std::type_identity_t<std::function<void(Args...)>> handler) {
    const Engine::EventHandlerId id = event.Add(std::move(handler));
    return std::make_unique<ActionUnsubscribableSubscription>([&event, id] { event.Remove(id); });
}

}  // namespace Orvelt::SubscriptionHelper
