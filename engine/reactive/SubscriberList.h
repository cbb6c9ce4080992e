#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Exception.h"

namespace Engine::Detail {

// The subscribers of one reactive notification. A subscription is a disposable handle that
// ends on Dispose() or when the handle is destroyed; it holds only weak links, so it may
// outlive the list (disposing it then does nothing).
//
// Notify runs over a snapshot of the subscribers, in subscription order, but skips any that
// were disposed since the notification began; one made during a notification first hears the
// next one. The snapshot keeps a running handler alive even if it disposes itself. The list is
// copied only when it changes during a notification, so notifying allocates nothing.
template <class... Args>
class SubscriberList {
public:
    using Handler = std::function<void(Args...)>;

    SubscriberList() = default;
    SubscriberList(const SubscriberList&) = delete;
    SubscriberList& operator=(const SubscriberList&) = delete;
    SubscriberList(SubscriberList&&) noexcept = default;
    SubscriberList& operator=(SubscriberList&&) noexcept = default;

    // Adds `handler` after the others. Throws Engine::Exception for an empty handler.
    [[nodiscard]] std::unique_ptr<IDisposable> Subscribe(Handler handler) const {
        return Add(std::move(handler)).second;
    }

    // Subscribes `handler`, then calls it alone with `args`. If that call throws, the
    // subscription ends and the exception propagates.
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeAndCall(Handler handler, Args... args) const {
        auto [observer, subscription] = Add(std::move(handler));
        observer->Callback(args...);
        return std::move(subscription);
    }

    void Notify(Args... args) const {
        if (!_core) return;
        // Local copies: a handler may dispose subscriptions or destroy the list's owner.
        const std::shared_ptr<Core> core = _core;
        const std::shared_ptr<const List> snapshot = core->Observers;
        for (const auto& observer : *snapshot) {
            if (observer->Active) observer->Callback(args...);
        }
    }

    std::size_t Count() const { return _core ? _core->Observers->size() : 0; }

private:
    struct Observer {
        Handler Callback;
        bool Active;
    };
    using List = std::vector<std::shared_ptr<Observer>>;

    struct Core {
        std::shared_ptr<List> Observers = std::make_shared<List>();

        List& Writable() {
            if (Observers.use_count() > 1) Observers = std::make_shared<List>(*Observers);
            return *Observers;
        }

        void Remove(const Observer* observer) {
            const auto& current = *Observers;
            const auto found = std::find_if(current.begin(), current.end(),
                                            [&](const auto& entry) { return entry.get() == observer; });
            if (found == current.end()) return;
            const auto index = found - current.begin();
            auto& list = Writable();
            list.erase(list.begin() + index);
        }
    };

    class Subscription final : public IDisposable {
    public:
        Subscription(const std::shared_ptr<Core>& core, const std::shared_ptr<Observer>& observer)
            : _core(core), _observer(observer) {}
        ~Subscription() override { Dispose(); }

        void Dispose() override {
            const auto observer = _observer.lock();
            _observer.reset();
            if (!observer) return;
            observer->Active = false;
            if (const auto core = _core.lock()) core->Remove(observer.get());
            _core.reset();
        }

    private:
        std::weak_ptr<Core> _core;
        std::weak_ptr<Observer> _observer;
    };

    std::pair<std::shared_ptr<Observer>, std::unique_ptr<IDisposable>> Add(Handler handler) const {
        if (!handler) throw Exception("Can't subscribe an empty handler.");
        if (!_core) _core = std::make_shared<Core>();
        auto observer = std::make_shared<Observer>(Observer{std::move(handler), true});
        _core->Writable().push_back(observer);
        auto subscription = std::make_unique<Subscription>(_core, observer);
        return {std::move(observer), std::move(subscription)};
    }

    mutable std::shared_ptr<Core> _core;
};

}  // namespace Engine::Detail
