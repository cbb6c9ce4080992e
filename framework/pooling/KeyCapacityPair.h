#pragma once

#include <string>

namespace Orvelt::Pooling {

// A key and a count: instances wanted (pre-warming), to destroy (release) or held (PoolInfo).
struct KeyCapacityPair {
    std::string Key;
    int Capacity = 0;

    friend bool operator==(const KeyCapacityPair&, const KeyCapacityPair&) = default;
};

}  // namespace Orvelt::Pooling
