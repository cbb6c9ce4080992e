#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "bench/support/AllocationCounter.h"

namespace Bench {

// The wall time and allocations of each frame of a run, reported as a player feels them: the
// median, the 99th percentile and the worst frame (`p50_us`, `p99_us`, `worst_us`), and
// allocations per frame over the whole run (`allocs/frame`) and per frame that allocated at
// all (`allocating frames`). Room for `frames` is made up front, so keeping the record
// allocates nothing while the run is measured.
class FrameTimes {
public:
    explicit FrameTimes(std::size_t frames) { _micros.reserve(frames); }

    template <class Frame>
    void Time(Frame&& frame) {
        const std::size_t allocationsBefore = AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        const std::size_t made = AllocationCount() - allocationsBefore;
        _allocations += made;
        if (made > 0) ++_allocatingFrames;
        if (_micros.size() < _micros.capacity())
            _micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }

    std::size_t Frames() const { return _micros.size(); }
    // The frame timed last, in microseconds (0 before the first).
    double Last() const { return _micros.empty() ? 0.0 : _micros.back(); }
    double Total() const {
        double total = 0.0;
        for (double micros : _micros) total += micros;
        return total;
    }

    // The frame at `fraction` (0 to 1) of the sorted record, in microseconds (0 before the
    // first). Sorts a copy, so call it after the run.
    double Percentile(double fraction) const { return _micros.empty() ? 0.0 : At(Sorted(), fraction); }

    void Report(benchmark::State& state) const {
        if (_micros.empty()) return;
        const std::vector<double> sorted = Sorted();
        state.counters["p50_us"] = At(sorted, 0.50);
        state.counters["p99_us"] = At(sorted, 0.99);
        state.counters["worst_us"] = sorted.back();
        state.counters["frames"] = static_cast<double>(_micros.size());
        state.counters["allocs/frame"] = static_cast<double>(_allocations) / static_cast<double>(_micros.size());
        state.counters["allocating frames"] = static_cast<double>(_allocatingFrames);
    }

private:
    std::vector<double> Sorted() const {
        std::vector<double> sorted = _micros;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    // `sorted` is not empty.
    static double At(const std::vector<double>& sorted, double fraction) {
        const auto rank = static_cast<std::size_t>(std::llround(fraction * static_cast<double>(sorted.size() - 1)));
        return sorted[std::min(rank, sorted.size() - 1)];
    }

    std::vector<double> _micros;
    std::size_t _allocations = 0;
    std::size_t _allocatingFrames = 0;
};

}  // namespace Bench
