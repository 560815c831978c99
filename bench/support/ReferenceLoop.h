#pragma once

// The fixed floating-point loop that benchmarks report themselves against, so their figures are
// ratios that hold on a loaded or a different machine. Register `Reference` in a benchmark
// program with BENCHMARK(bench::Reference)->Name("Reference") and divide by referenceSeconds(),
// or call reportAgainstReference(state) after a benchmark's loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace skerryvale::bench {

inline double referenceWork(int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += std::sin(i * 0.001) * std::sqrt(i + 1.0);
    return sum;
}

// Seconds per call of the reference loop (10 000 terms): the best of 20, measured once.
inline double referenceSeconds() {
    static const double seconds = [] {
        double best = 1e9;
        for (int round = 0; round < 20; ++round) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(referenceWork(10000));
            const auto stop = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double>(stop - start).count());
        }
        return best;
    }();
    return seconds;
}

// The counter "vs_reference": the benchmark's time per iteration (its manual time where it sets
// one) over referenceSeconds(). Called once its loop has run.
inline void reportAgainstReference(benchmark::State& state) {
    state.counters["vs_reference"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * referenceSeconds(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline void Reference(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(referenceWork(10000));
}

}  // namespace skerryvale::bench
