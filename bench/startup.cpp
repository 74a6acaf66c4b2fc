// links: tandro_base
#include <benchmark/benchmark.h>

#include "base/text/unicode.hpp"

#include <string>

// Placeholder until there is a first frame to measure: NFC normalisation of a short mixed text.
static void BM_NormalizeShortText(benchmark::State& state) {
    const std::string input = "Cafe\xCC\x81 de la Gare \xE2\x80\x94 ma\xC3\xB1"
                              "ana";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tandro::text::nfc(input));
    }
}
BENCHMARK(BM_NormalizeShortText);
