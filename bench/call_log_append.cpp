// links: tandro_device
// Appending to the transcript of a two-hour call: the open part holds 5,000 segments (one every 1.44 s,
// both sides), and each append runs the echo test against it. Goal: under 1 ms an append (a sixteenth of
// a 60 Hz frame).
#include "device/calls/call_log.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tandro;

const char* const lines[] = {
    "we should ship it on friday then",
    "the numbers for march look better than we thought",
    "can you send me the invoice for the last order",
    "I will check with the team and call you back",
    "that sounds good to me let us do that",
};

device::CallLog twoHours() {
    device::CallLog log("mac-bench", "Zoom", "zoom", "mac", 0);
    for (int i = 0; i < 5000; ++i) {
        log.segments.push_back({i % 2 ? "owner" : "them", i * 1440.0, lines[i % 5]});
    }
    return log;
}

void AppendWithEchoTest(benchmark::State& state) {
    const device::CallLog base = twoHours();
    const bool owner = state.range(0) == 1;
    device::CallLog log = base;
    int n = 0;
    for (auto _ : state) {
        // A new line near the end of the call, from one side, that echoes nothing.
        log.append(
            {owner ? "owner" : "them", 5000 * 1440.0 + n, "a new sentence about something else entirely"});
        benchmark::DoNotOptimize(log.segments.size());
        state.PauseTiming();
        log.segments.resize(base.segments.size());
        ++n;
        state.ResumeTiming();
    }
}
BENCHMARK(AppendWithEchoTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
