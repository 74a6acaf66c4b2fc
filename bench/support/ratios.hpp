#pragma once

// A benchmark main that, after the usual table, prints each measured benchmark's time over its baseline's,
// both taken in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tandro::bench {

/// A benchmark and the baseline it is compared with, by function name (each registered once) or, for one of
/// several arguments, by full name.
using RatioPair = std::pair<std::string, std::string>;

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioPair> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                // By function name, and by full name for one of several arguments.
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [measured, baseline] : pairs_) {
            const auto m = times_.find(measured);
            const auto b = times_.find(baseline);
            if (m == times_.end() || b == times_.end() || b->second <= 0)
                continue;
            GetOutputStream() << measured << " / " << baseline << ": " << ratioText(m->second / b->second)
                              << "\n";
        }
    }

private:
    static std::string ratioText(double ratio) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f\u00d7", ratio);
        return text;
    }

    std::vector<RatioPair> pairs_;
    std::map<std::string, double> times_;
};

inline int runWithRatios(int argc, char** argv, std::vector<RatioPair> pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace tandro::bench
