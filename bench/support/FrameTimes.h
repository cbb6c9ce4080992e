#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"

namespace Bench {

// The wall time and allocations of each frame of a run, reported as a player feels them: the
// median, the 99th percentile and the worst frame (`p50_us`, `p99_us`, `worst_us`), and
// allocations per frame over the whole run (`allocs/frame`) and per frame that allocated at
// all (`allocating frames`). Room for `frames` is made up front, so keeping the record
// allocates nothing while the run is measured. Frames beyond that room still run but are
// neither timed nor counted, so every figure covers the same frames; their number is reported
// (`unrecorded frames`), as a run that has any measured less than it ran.
class FrameTimes {
public:
    explicit FrameTimes(std::size_t frames) : _room(frames) { _micros.reserve(frames); }

    template <class Frame>
    void Time(Frame&& frame) {
        Begin();
        frame();
        End();
    }

    // The same for a frame someone else runs (a host's loop): Begin just before it, End just
    // after.
    void Begin() {
        _recording = _micros.size() < _room;
        if (!_recording) return;
        _allocationsBefore = AllocationCount();
        _start = std::chrono::steady_clock::now();
    }
    void End() {
        if (!_recording) {
            ++_unrecorded;
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        const std::size_t made = AllocationCount() - _allocationsBefore;
        _allocations += made;
        if (made > 0) ++_allocatingFrames;
        _micros.push_back(std::chrono::duration<double, std::micro>(end - _start).count());
    }

    // Frames recorded: timed, and their allocations counted.
    std::size_t Frames() const { return _micros.size(); }
    // No room left: the next frames go unrecorded.
    bool Full() const { return _micros.size() == _room; }
    // Frames run past the record's room.
    std::size_t Unrecorded() const { return _unrecorded; }
    // Allocations of the recorded frames.
    std::size_t Allocations() const { return _allocations; }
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

    // `prefix` starts each counter's name, for a run that reports two records.
    void Report(benchmark::State& state, const std::string& prefix = {}) const {
        if (_micros.empty()) return;
        const std::vector<double> sorted = Sorted();
        state.counters[prefix + "p50_us"] = At(sorted, 0.50);
        state.counters[prefix + "p99_us"] = At(sorted, 0.99);
        state.counters[prefix + "worst_us"] = sorted.back();
        state.counters[prefix + "frames"] = static_cast<double>(_micros.size());
        state.counters[prefix + "allocs/frame"] =
            static_cast<double>(_allocations) / static_cast<double>(_micros.size());
        state.counters[prefix + "allocating frames"] = static_cast<double>(_allocatingFrames);
        if (_unrecorded > 0) state.counters[prefix + "unrecorded frames"] = static_cast<double>(_unrecorded);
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

    std::size_t _room;
    std::vector<double> _micros;
    std::size_t _unrecorded = 0;
    bool _recording = false;
    std::size_t _allocationsBefore = 0;
    std::chrono::steady_clock::time_point _start;
    std::size_t _allocations = 0;
    std::size_t _allocatingFrames = 0;
};

}  // namespace Bench
