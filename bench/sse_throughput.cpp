// links: tandro_api
#include <benchmark/benchmark.h>

#include "api/client/sse_parser.hpp"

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

static void BM_SSEParse(benchmark::State& state) {
    const std::string body = syntheticStream(8 * 1024 * 1024);
    const auto piece = static_cast<std::size_t>(state.range(0));
    std::size_t frames = 0;
    for (auto _ : state) {
        tandro::SSELineReader reader;
        auto dispatch = [&](tandro::SSEFrame&& frame) {
            benchmark::DoNotOptimize(frame.data.data());
            ++frames;
        };
        for (std::size_t at = 0; at < body.size(); at += piece) {
            reader.feed(std::string_view(body).substr(at, piece), dispatch);
        }
        reader.finish(dispatch);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SSEParse)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

// Baseline for the ratio: only finding the line ends of the same body, nothing parsed.
static void BM_LineScanBaseline(benchmark::State& state) {
    const std::string body = syntheticStream(8 * 1024 * 1024);
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* p = body.data();
        const char* end = p + body.size();
        while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++lines;
            p = static_cast<const char*>(found) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_LineScanBaseline)->Unit(benchmark::kMillisecond);
