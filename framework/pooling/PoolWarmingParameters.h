#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/pooling/KeyCapacityPair.h"

namespace Orvelt::Pooling {

// Capacities per key, kept in the order the keys were added. Iterating yields a fresh
// KeyCapacityPair per entry, so callers may keep or change what they get.
class PoolWarmingParameters {
public:
    class Iterator {
    public:
        using value_type = KeyCapacityPair;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        KeyCapacityPair operator*() const {
            return KeyCapacityPair{(*_entries)[_index].first, (*_entries)[_index].second};
        }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator copy = *this;
            ++_index;
            return copy;
        }
        bool operator==(const Iterator& other) const { return _index == other._index; }

    private:
        friend class PoolWarmingParameters;
        Iterator(const std::vector<std::pair<std::string, int>>* entries, std::size_t index)
            : _entries(entries), _index(index) {}
        const std::vector<std::pair<std::string, int>>* _entries = nullptr;
        std::size_t _index = 0;
    };

    PoolWarmingParameters() = default;
    // Adds each pair in order; a repeated key throws std::invalid_argument.
    PoolWarmingParameters(std::initializer_list<std::pair<std::string, int>> entries);

    Iterator begin() const { return Iterator(&_parameters, 0); }
    Iterator end() const { return Iterator(&_parameters, _parameters.size()); }

    // The capacity of `key`; throws std::out_of_range when the key is absent.
    int At(std::string_view key) const;
    // Sets the capacity of `key`, adding the key at the end when it is new.
    void Set(std::string_view key, int value);
    // Adds a new key at the end; throws std::invalid_argument when the key is present.
    void Add(std::string_view key, int value);
    // Removes `key` keeping the order of the others; false when it was absent.
    bool Remove(std::string_view key);
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    std::optional<int> TryGetValue(std::string_view key) const;
    std::vector<std::string> Keys() const;
    std::vector<int> Values() const;
    std::size_t Count() const { return _parameters.size(); }
    void Clear() { _parameters.clear(); }

private:
    const std::pair<std::string, int>* Find(std::string_view key) const;

    // Parameters are a handful of keys: a vector keeps the order and beats hashing at that size.
    std::vector<std::pair<std::string, int>> _parameters;
};

}  // namespace Orvelt::Pooling
