/*
 * Keeps a small map from keys to capacities in a vector searched from the front, so iteration,
 * Keys and Values follow the order of adding. Add and Set both search before they append, which
 * keeps keys unique and lets a lookup stop at its first match. Capacities are stored as given,
 * with no range check.
 */
#include "framework/pooling/PoolWarmingParameters.h"

#include <algorithm>
#include <stdexcept>

namespace Orvelt::Pooling {

PoolWarmingParameters::PoolWarmingParameters(std::initializer_list<std::pair<std::string, int>> entries) {
    for (const auto& [key, value] : entries) Add(key, value);
}

const std::pair<std::string, int>* PoolWarmingParameters::Find(std::string_view key) const {
    auto found =
        std::find_if(_parameters.begin(), _parameters.end(), [&](const auto& entry) { return entry.first == key; });
    // Points into the vector, so it is good only until the entries next change; the callers here
    // use it at once.
    return found == _parameters.end() ? nullptr : &*found;
}

int PoolWarmingParameters::At(std::string_view key) const {
    if (const auto* entry = Find(key)) return entry->second;
    throw std::out_of_range("The given key '" + std::string(key) + "' was not present in the dictionary.");
}

void PoolWarmingParameters::Set(std::string_view key, int value) {
    auto found =
        std::find_if(_parameters.begin(), _parameters.end(), [&](const auto& entry) { return entry.first == key; });
    if (found != _parameters.end()) {
        // Overwriting keeps the key's place: from a:1, b:2, setting a to 5 gives a:5, b:2.
        found->second = value;
        return;
    }
    _parameters.emplace_back(std::string(key), value);
}

void PoolWarmingParameters::Add(std::string_view key, int value) {
    // Checked before the append, so a throw leaves the entries as they were.
    if (Find(key))
        throw std::invalid_argument("An item with the same key has already been added. Key: " + std::string(key));
    _parameters.emplace_back(std::string(key), value);
}

bool PoolWarmingParameters::Remove(std::string_view key) {
    auto found =
        std::find_if(_parameters.begin(), _parameters.end(), [&](const auto& entry) { return entry.first == key; });
    if (found == _parameters.end()) return false;
    _parameters.erase(found);
    return true;
}

std::optional<int> PoolWarmingParameters::TryGetValue(std::string_view key) const {
    // A stored 0 comes back as a value, which sets it apart from an absent key.
    if (const auto* entry = Find(key)) return entry->second;
    return std::nullopt;
}

std::vector<std::string> PoolWarmingParameters::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_parameters.size());
    for (const auto& entry : _parameters) keys.push_back(entry.first);
    return keys;
}

std::vector<int> PoolWarmingParameters::Values() const {
    std::vector<int> values;
    values.reserve(_parameters.size());
    for (const auto& entry : _parameters) values.push_back(entry.second);
    return values;
}

}  // namespace Orvelt::Pooling
