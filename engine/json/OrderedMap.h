#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Strings.h"

namespace Engine {

// A dictionary that enumerates its entries in insertion order (config tables, wallets and
// JSON objects keep the order of their text). Entries are only added or replaced, never
// removed one by one. Pointers to values stay valid until the next insertion.
template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

    bool Contains(const K& key) const { return _index.contains(key); }

    // The value under `key`, or null.
    V* Find(const K& key) {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }
    const V* Find(const K& key) const {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }

    // The value under `key`; throws Engine::Exception when there is none.
    V& At(const K& key) {
        if (V* value = Find(key)) return *value;
        ThrowMissing(key);
    }
    const V& At(const K& key) const {
        if (const V* value = Find(key)) return *value;
        ThrowMissing(key);
    }

    // Adds a new entry; throws Engine::Exception when `key` is present already.
    V& Add(K key, V value) {
        if (_index.contains(key)) {
            throw Exception("An item with the same key has already been added. Key: " + Describe(key));
        }
        return Append(std::move(key), std::move(value));
    }

    // Replaces the value of an existing entry in its place, or appends a new one.
    V& Set(K key, V value) {
        if (V* existing = Find(key)) return *existing = std::move(value);
        return Append(std::move(key), std::move(value));
    }

    // The value under `key`, appended default-made when missing.
    V& operator[](const K& key) {
        if (V* existing = Find(key)) return *existing;
        return Append(key, V{});
    }

    void Clear() {
        _entries.clear();
        _index.clear();
    }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a._entries == b._entries; }

private:
    V& Append(K key, V value) {
        _index.emplace(key, _entries.size());
        _entries.emplace_back(std::move(key), std::move(value));
        return _entries.back().second;
    }

    static std::string Describe(const K& key) {
        if constexpr (std::convertible_to<const K&, std::string>) return Excerpt(std::string(key));
        else if constexpr (requires { std::to_string(key); }) return std::to_string(key);
        else return "?";
    }

    [[noreturn]] static void ThrowMissing(const K& key) {
        throw Exception("The given key '" + Describe(key) + "' was not present in the dictionary.");
    }

    std::vector<value_type> _entries;
    std::unordered_map<K, std::size_t, Hash> _index;
};

}  // namespace Engine
