#pragma once

// Times of single frames, for what a player feels: the median, the 99th percentile and the
// worst frame, in microseconds, as benchmark counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace Bench {

class FrameTimes {
public:
    explicit FrameTimes(std::size_t expected = 1 << 16) { _micros.reserve(expected); }

    // Times one call of `frame`.
    template <class F>
    void Time(F&& frame) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        if (_micros.size() < _micros.capacity()) {
            _micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }

    // Adds "median", "p99" and "worst" (microseconds per frame) to `state`.
    void Report(benchmark::State& state) {
        if (_micros.empty()) return;
        std::sort(_micros.begin(), _micros.end());
        const auto at = [&](double share) {
            const auto index = static_cast<std::size_t>(share * static_cast<double>(_micros.size() - 1));
            return _micros[index];
        };
        state.counters["median"] = at(0.5);
        state.counters["p99"] = at(0.99);
        state.counters["worst"] = _micros.back();
    }

private:
    std::vector<double> _micros;
};

}  // namespace Bench
