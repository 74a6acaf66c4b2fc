#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace tandro::bench {

/// Times each iteration itself so that the ratio to the goal can be printed: the counters "ms" (per
/// iteration) and "goal" (that over the goal; below 1 meets it).
class GoalClock {
public:
    explicit GoalClock(benchmark::State& state, double goalMs) : state_(state), goalMs_(goalMs) {}
    ~GoalClock() {
        const double ms = total_ / static_cast<double>(std::max<std::int64_t>(state_.iterations(), 1));
        state_.counters["ms"] = ms;
        state_.counters["goal"] = ms / goalMs_;
    }
    template <class F> void time(F&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const auto end = std::chrono::steady_clock::now();
        total_ += std::chrono::duration<double, std::milli>(end - start).count();
    }

private:
    benchmark::State& state_;
    double goalMs_;
    double total_ = 0;
};

} // namespace tandro::bench
