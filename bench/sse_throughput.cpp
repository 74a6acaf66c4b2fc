// links: tandro_api
#include <benchmark/benchmark.h>

#include "api/client/sse_parser.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

// Reading a large event stream the way the streaming call does: pieces of network size, cut into lines,
// parsed into frames. Reported as bytes per second of body.
static std::string syntheticStream(std::size_t bytes) {
    std::string body;
    std::size_t n = 0;
    while (body.size() < bytes) {
        body += "id: " + std::to_string(n) + "\n";
        body += "event: delta\n";
        body += "data: {\"text\":\"Caf\xC3\xA9 au lait \xE2\x80\x94 line " + std::to_string(n) +
                " of the answer, with some words\"}\n";
        if (n % 5 == 0) {
            body += ": keep-alive\r\n";
        }
        body += "\n";
        ++n;
    }
    return body;
}

// Only finding the line ends of the body, nothing parsed: the bar the reader is measured against.
static std::size_t countLines(const std::string& body) {
    std::size_t lines = 0;
    const char* p = body.data();
    const char* end = p + body.size();
    while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++lines;
        p = static_cast<const char*>(found) + 1;
    }
    return lines;
}

// Seconds of the fastest of a few bare line scans of the body.
static double scanSeconds(const std::string& body) {
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(countLines(body));
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

static void BM_SSEParse(benchmark::State& state) {
    const std::string body = syntheticStream(8 * 1024 * 1024);
    const auto piece = static_cast<std::size_t>(state.range(0));
    std::size_t frames = 0;
    double best = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        tandro::SSELineReader reader;
        auto dispatch = [&](tandro::SSEFrame&& frame) {
            benchmark::DoNotOptimize(frame.data.data());
            ++frames;
        };
        for (std::size_t at = 0; at < body.size(); at += piece) {
            reader.feed(std::string_view(body).substr(at, piece), dispatch);
        }
        reader.finish(dispatch);
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // The reader's speed as a share of the bare line scan, both at their best in this run.
    state.counters["of_scan"] = scanSeconds(body) / best;
}
BENCHMARK(BM_SSEParse)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

static void BM_LineScanBaseline(benchmark::State& state) {
    const std::string body = syntheticStream(8 * 1024 * 1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(countLines(body));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_LineScanBaseline)->Unit(benchmark::kMillisecond);
