#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Exception.h"
#include "engine/reactive/SubscriberList.h"

namespace Engine {

template <class T>
struct CollectionAddEvent {
    std::size_t Index;
    T Value;
};

template <class T>
struct CollectionRemoveEvent {
    std::size_t Index;
    T Value;
};

template <class T>
struct CollectionReplaceEvent {
    std::size_t Index;
    T OldValue;
    T NewValue;
};

template <class T>
struct CollectionMoveEvent {
    std::size_t OldIndex;
    std::size_t NewIndex;
    T Value;
};

// A read-only view of an observable list. Change notifications are synchronous and run after
// the change; subscriptions end when their handle is disposed or destroyed and may outlive the
// collection.
template <class T>
class IReadOnlyReactiveCollection {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    virtual ~IReadOnlyReactiveCollection() = default;

    virtual std::size_t Count() const = 0;
    // The item at `index`. Throws Engine::Exception when `index` is out of range.
    virtual const T& At(std::size_t index) const = 0;
    // The items in order; valid until the collection next changes.
    virtual const std::vector<T>& Items() const = 0;

    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeAdd(
        std::function<void(const CollectionAddEvent<T>&)> handler) const = 0;
    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeRemove(
        std::function<void(const CollectionRemoveEvent<T>&)> handler) const = 0;
    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeReplace(
        std::function<void(const CollectionReplaceEvent<T>&)> handler) const = 0;
    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeMove(
        std::function<void(const CollectionMoveEvent<T>&)> handler) const = 0;
    // Raised by Clear().
    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeReset(std::function<void()> handler) const = 0;

    bool Empty() const { return Count() == 0; }
    const_iterator begin() const { return Items().begin(); }
    const_iterator end() const { return Items().end(); }

    // The index of the first item equal to `value`, if any.
    std::optional<std::size_t> IndexOf(const T& value) const
        requires std::equality_comparable<T>
    {
        const auto& items = Items();
        const auto found = std::find(items.begin(), items.end(), value);
        if (found == items.end()) return std::nullopt;
        return static_cast<std::size_t>(found - items.begin());
    }
    bool Contains(const T& value) const
        requires std::equality_comparable<T>
    {
        return IndexOf(value).has_value();
    }
};

// An observable list. Operations given an index out of range throw Engine::Exception and change
// nothing.
template <class T>
class ReactiveCollection : public IReadOnlyReactiveCollection<T> {
public:
    ReactiveCollection() = default;
    ReactiveCollection(const ReactiveCollection&) = delete;
    ReactiveCollection& operator=(const ReactiveCollection&) = delete;

    std::size_t Count() const override { return _items.size(); }
    const T& At(std::size_t index) const override {
        CheckIndex(index, _items.size());
        return _items[index];
    }
    const std::vector<T>& Items() const override { return _items; }

    void Add(T value) { Insert(_items.size(), std::move(value)); }

    // Inserts before `index`; `index` may equal Count() (appends).
    void Insert(std::size_t index, T value) {
        CheckIndex(index, _items.size() + 1);
        _items.insert(_items.begin() + Offset(index), value);
        _added.Notify(CollectionAddEvent<T>{index, std::move(value)});
    }

    void RemoveAt(std::size_t index) {
        CheckIndex(index, _items.size());
        T removed = std::move(_items[index]);
        _items.erase(_items.begin() + Offset(index));
        _removed.Notify(CollectionRemoveEvent<T>{index, std::move(removed)});
    }

    // Removes the first item equal to `value`; false, raising nothing, when there is none.
    bool Remove(const T& value)
        requires std::equality_comparable<T>
    {
        const auto index = this->IndexOf(value);
        if (!index) return false;
        RemoveAt(*index);
        return true;
    }

    // Replaces the item at `index` (raising replace, even for an equal value).
    void Set(std::size_t index, T value) {
        CheckIndex(index, _items.size());
        T old = std::exchange(_items[index], value);
        _replaced.Notify(CollectionReplaceEvent<T>{index, std::move(old), std::move(value)});
    }

    // Takes the item at `oldIndex` out and puts it back so that it ends up at `newIndex`.
    void Move(std::size_t oldIndex, std::size_t newIndex) {
        CheckIndex(oldIndex, _items.size());
        CheckIndex(newIndex, _items.size());
        if (oldIndex < newIndex) {
            std::rotate(_items.begin() + Offset(oldIndex), _items.begin() + Offset(oldIndex) + 1,
                        _items.begin() + Offset(newIndex) + 1);
        } else {
            std::rotate(_items.begin() + Offset(newIndex), _items.begin() + Offset(oldIndex),
                        _items.begin() + Offset(oldIndex) + 1);
        }
        _moved.Notify(CollectionMoveEvent<T>{oldIndex, newIndex, _items[newIndex]});
    }

    // Removes every item and raises reset (also when it was empty already).
    void Clear() {
        _items.clear();
        _reset.Notify();
    }

    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeAdd(
        std::function<void(const CollectionAddEvent<T>&)> handler) const override {
        return _added.Subscribe(std::move(handler));
    }
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeRemove(
        std::function<void(const CollectionRemoveEvent<T>&)> handler) const override {
        return _removed.Subscribe(std::move(handler));
    }
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeReplace(
        std::function<void(const CollectionReplaceEvent<T>&)> handler) const override {
        return _replaced.Subscribe(std::move(handler));
    }
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeMove(
        std::function<void(const CollectionMoveEvent<T>&)> handler) const override {
        return _moved.Subscribe(std::move(handler));
    }
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeReset(std::function<void()> handler) const override {
        return _reset.Subscribe(std::move(handler));
    }

private:
    static void CheckIndex(std::size_t index, std::size_t limit) {
        if (index >= limit) {
            throw Exception("Index " + std::to_string(index) + " is out of range (must be below " +
                            std::to_string(limit) + ").");
        }
    }
    static std::ptrdiff_t Offset(std::size_t index) { return static_cast<std::ptrdiff_t>(index); }

    std::vector<T> _items;
    Detail::SubscriberList<const CollectionAddEvent<T>&> _added;
    Detail::SubscriberList<const CollectionRemoveEvent<T>&> _removed;
    Detail::SubscriberList<const CollectionReplaceEvent<T>&> _replaced;
    Detail::SubscriberList<const CollectionMoveEvent<T>&> _moved;
    Detail::SubscriberList<> _reset;
};

}  // namespace Engine
