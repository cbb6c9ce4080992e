#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "engine/reactive/IReadOnlyReactiveProperty.h"
#include "engine/reactive/SubscriberList.h"

namespace Engine {

// An observable value. Setting a value that equals the current one (by the comparer given at
// construction, else operator==) neither stores nor notifies it, so the stored object stays as
// it was. A type without operator== and without a comparer notifies on every set.
// Subscribers are notified in subscription order; one disposed during a notification is not
// called after that; an exception from a subscriber leaves SetValue after the value is stored.
template <class T>
class ReactiveProperty : public IReadOnlyReactiveProperty<T> {
public:
    using Handler = typename IReadOnlyReactiveProperty<T>::Handler;
    // True when the two values count as the same.
    using Comparer = std::function<bool(const T&, const T&)>;

    ReactiveProperty()
        requires std::default_initializable<T>
        : _value() {}
    explicit ReactiveProperty(T initial, Comparer equals = {})
        : _value(std::move(initial)), _equals(std::move(equals)) {}

    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const override { return _value; }

    // Stores `value` and notifies the subscribers when it differs from the current one.
    void SetValue(T value) {
        if (Same(_value, value)) return;
        _value = std::move(value);
        // Subscribers get their own copy: one of them may set the value again.
        const T notified = _value;
        _subscribers.Notify(notified);
    }

    [[nodiscard]] std::unique_ptr<IDisposable> Subscribe(Handler handler) const override {
        // Subscribed before the current value is delivered, so a change made meanwhile is
        // heard too; if the handler throws, the subscription ends with the exception.
        const T current = _value;
        return _subscribers.SubscribeAndCall(std::move(handler), current);
    }

    std::size_t SubscriberCount() const { return _subscribers.Count(); }

private:
    bool Same(const T& a, const T& b) const {
        if (_equals) return _equals(a, b);
        if constexpr (std::equality_comparable<T>) {
            return a == b;
        } else {
            return false;
        }
    }

    T _value;
    Comparer _equals;
    Detail::SubscriberList<const T&> _subscribers;
};

}  // namespace Engine
