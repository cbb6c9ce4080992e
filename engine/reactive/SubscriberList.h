#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Disposable.h"
#include "engine/core/Exception.h"
#include "engine/core/HandlerList.h"
#include "engine/core/RecyclingAllocator.h"

namespace Engine::Detail {

// The subscribers of one reactive notification, on the rule of HandlerList: Notify runs over
// a snapshot, in subscription order, and skips any subscriber disposed since the notification
// began; one made during a notification first hears the next one. A subscription is a
// disposable handle that ends on Dispose() or when the handle is destroyed; it links weakly, so
// it may outlive the list (disposing it then does nothing).
template <class... Args>
class SubscriberList {
public:
    using Handler = std::function<void(Args...)>;

    SubscriberList() = default;
    SubscriberList(SubscriberList&&) noexcept = default;
    SubscriberList& operator=(SubscriberList&&) noexcept = default;

    // Adds `handler` after the others. Throws Engine::Exception for an empty handler.
    [[nodiscard]] std::unique_ptr<IDisposable> Subscribe(Handler handler) const {
        return std::make_unique<Subscription>(_handlers.LinkTo(Add(std::move(handler))));
    }

    // Subscribes `handler`, then calls it alone with `args`. If that call throws, the
    // subscription ends and the exception propagates.
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeAndCall(Handler handler, Args... args) const {
        const EventHandlerId id = Add(std::move(handler));
        auto subscription = std::make_unique<Subscription>(_handlers.LinkTo(id));
        _handlers.ForOne(id, [&](const Handler& added) { added(args...); });
        return subscription;
    }

    void Notify(Args... args) const {
        _handlers.ForEach([&](const Handler& handler) { handler(args...); });
    }

    std::size_t Count() const { return _handlers.Count(); }

private:
    struct Handlers final : HandlerList<void(Args...)> {
        using HandlerList<void(Args...)>::ForEach;
        using HandlerList<void(Args...)>::ForOne;
        using HandlerList<void(Args...)>::LinkTo;
        using typename HandlerList<void(Args...)>::Link;
    };

    class Subscription final : public IDisposable {
    public:
        explicit Subscription(typename Handlers::Link link) : _link(std::move(link)) {}
        ~Subscription() override { Dispose(); }
        void Dispose() override { _link.Remove(); }

        // Views subscribe anew for every unit they show: the handle's block is recycled.
        static void* operator new(std::size_t size) { return BlockRecycler::Allocate(size); }
        static void operator delete(void* block, std::size_t size) noexcept { BlockRecycler::Deallocate(block, size); }

    private:
        typename Handlers::Link _link;
    };

    EventHandlerId Add(Handler handler) const {
        if (!handler) throw Exception("Can't subscribe an empty handler.");
        return _handlers.Add(std::move(handler));
    }

    // Subscribing is not a change of the observed value, so const readers may subscribe.
    mutable Handlers _handlers;
};

}  // namespace Engine::Detail
