#pragma once

#include <cstdint>
#include <random>

namespace Engine {

class Runtime;

// The engine's one source of random numbers. The same seed gives the same numbers on every
// run and every standard library: the generator is mt19937_64 and the mapping to ranges is our
// own arithmetic, not the library's distributions.
class Random {
public:
    // As a Runtime service: seeded from the system's entropy, so runs differ. Tests call Seed.
    explicit Random(Runtime& runtime);
    // A standalone source with a fixed seed.
    explicit Random(std::uint64_t seed);

    // Restarts the sequence of `seed`.
    void Seed(std::uint64_t seed);
    std::uint64_t CurrentSeed() const { return _seed; }

    // A uniform integer in [min, maxExclusive). An empty range (min >= maxExclusive) gives min
    // and draws nothing.
    int Range(int min, int maxExclusive);

    // A uniform float in [0, 1], both ends included (steps of 2^-24).
    float Value();

private:
    // A uniform integer in [0, bound), bound > 0, without modulo bias.
    std::uint64_t Below(std::uint64_t bound);

    std::mt19937_64 _engine;
    std::uint64_t _seed = 0;
};

}  // namespace Engine
