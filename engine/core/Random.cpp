#include "engine/core/Random.h"

namespace Engine {

namespace {

std::uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
}

constexpr std::uint64_t ValueSteps = std::uint64_t{1} << 24;

}  // namespace

Random::Random(Runtime&) { Seed(EntropySeed()); }

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
    _seed = seed;
    _engine.seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (min >= maxExclusive) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
    // ValueSteps + 1 evenly spaced values from 0 to 1; both conversions are exact.
    return static_cast<float>(Below(ValueSteps + 1)) / static_cast<float>(ValueSteps);
}

std::uint64_t Random::Below(std::uint64_t bound) {
    // Draws below `threshold` (2^64 mod bound) would make the low results more likely.
    const std::uint64_t threshold = (0 - bound) % bound;
    while (true) {
        const std::uint64_t draw = _engine();
        if (draw >= threshold) return draw % bound;
    }
}

}  // namespace Engine
