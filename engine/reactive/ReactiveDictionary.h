#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Exception.h"
#include "engine/reactive/KeyText.h"
#include "engine/reactive/SubscriberList.h"

namespace Engine {

template <class K, class V>
struct DictionaryAddEvent {
    K Key;
    V Value;
};

template <class K, class V>
struct DictionaryRemoveEvent {
    K Key;
    V Value;
};

template <class K, class V>
struct DictionaryReplaceEvent {
    K Key;
    V OldValue;
    V NewValue;
};

// A read-only view of an observable dictionary that keeps its entries in insertion order.
// Change notifications are synchronous and run after the change; subscriptions end when their
// handle is disposed or destroyed and may outlive the dictionary.
template <class K, class V>
class IReadOnlyReactiveDictionary {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    virtual ~IReadOnlyReactiveDictionary() = default;

    virtual std::size_t Count() const = 0;
    virtual bool ContainsKey(const K& key) const = 0;
    // The value under `key`. Throws Engine::Exception naming the key when it is missing.
    virtual const V& At(const K& key) const = 0;
    // The value under `key`, or null when missing; valid until the dictionary next changes.
    virtual const V* TryGet(const K& key) const = 0;
    // Every entry in insertion order; valid until the dictionary next changes.
    virtual const std::vector<Entry>& Entries() const = 0;

    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeAdd(
        std::function<void(const DictionaryAddEvent<K, V>&)> handler) const = 0;
    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeRemove(
        std::function<void(const DictionaryRemoveEvent<K, V>&)> handler) const = 0;
    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeReplace(
        std::function<void(const DictionaryReplaceEvent<K, V>&)> handler) const = 0;
    // Raised by Clear().
    [[nodiscard]] virtual std::unique_ptr<IDisposable> SubscribeReset(std::function<void()> handler) const = 0;

    const_iterator begin() const { return Entries().begin(); }
    const_iterator end() const { return Entries().end(); }
};

// An observable dictionary in insertion order. K needs std::hash and operator==.
template <class K, class V>
class ReactiveDictionary : public IReadOnlyReactiveDictionary<K, V> {
public:
    using Entry = typename IReadOnlyReactiveDictionary<K, V>::Entry;

    ReactiveDictionary() = default;
    ReactiveDictionary(const ReactiveDictionary&) = delete;
    ReactiveDictionary& operator=(const ReactiveDictionary&) = delete;

    std::size_t Count() const override { return _entries.size(); }
    bool ContainsKey(const K& key) const override { return _index.contains(key); }

    const V& At(const K& key) const override {
        const auto found = _index.find(key);
        if (found == _index.end()) {
            throw Exception("The given key '" + Detail::KeyText(key) + "' was not present in the dictionary.");
        }
        return _entries[found->second].second;
    }

    const V* TryGet(const K& key) const override {
        const auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }

    const std::vector<Entry>& Entries() const override { return _entries; }

    // Adds a new entry at the end. Throws Engine::Exception, changing nothing, when the key is
    // already present.
    void Add(K key, V value) {
        if (_index.contains(key)) {
            throw Exception("An item with the same key has already been added. Key: " + Detail::KeyText(key));
        }
        Append(key, value);
        _added.Notify(DictionaryAddEvent<K, V>{std::move(key), std::move(value)});
    }

    // Replaces the value under `key` in place (raising replace, even for an equal value), or
    // adds the entry at the end (raising add) when the key is new.
    void Set(K key, V value) {
        const auto found = _index.find(key);
        if (found == _index.end()) {
            Add(std::move(key), std::move(value));
            return;
        }
        V& stored = _entries[found->second].second;
        V old = std::exchange(stored, value);
        _replaced.Notify(DictionaryReplaceEvent<K, V>{std::move(key), std::move(old), std::move(value)});
    }

    // Removes the entry under `key`; later entries keep their order. False, raising nothing,
    // when the key is missing.
    bool Remove(const K& key) {
        const auto found = _index.find(key);
        if (found == _index.end()) return false;
        const std::size_t position = found->second;
        Entry removed = std::move(_entries[position]);
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
        _index.erase(found);
        for (auto& [k, index] : _index) {
            if (index > position) --index;
        }
        _removed.Notify(DictionaryRemoveEvent<K, V>{std::move(removed.first), std::move(removed.second)});
        return true;
    }

    // Removes every entry and raises reset (also when it was empty already).
    void Clear() {
        _entries.clear();
        _index.clear();
        _reset.Notify();
    }

    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeAdd(
        std::function<void(const DictionaryAddEvent<K, V>&)> handler) const override {
        return _added.Subscribe(std::move(handler));
    }
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeRemove(
        std::function<void(const DictionaryRemoveEvent<K, V>&)> handler) const override {
        return _removed.Subscribe(std::move(handler));
    }
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeReplace(
        std::function<void(const DictionaryReplaceEvent<K, V>&)> handler) const override {
        return _replaced.Subscribe(std::move(handler));
    }
    [[nodiscard]] std::unique_ptr<IDisposable> SubscribeReset(std::function<void()> handler) const override {
        return _reset.Subscribe(std::move(handler));
    }

private:
    void Append(const K& key, const V& value) {
        _entries.emplace_back(key, value);
        try {
            _index.emplace(key, _entries.size() - 1);
        } catch (...) {
            _entries.pop_back();
            throw;
        }
    }

    std::vector<Entry> _entries;
    std::unordered_map<K, std::size_t> _index;
    Detail::SubscriberList<const DictionaryAddEvent<K, V>&> _added;
    Detail::SubscriberList<const DictionaryRemoveEvent<K, V>&> _removed;
    Detail::SubscriberList<const DictionaryReplaceEvent<K, V>&> _replaced;
    Detail::SubscriberList<> _reset;
};

}  // namespace Engine
