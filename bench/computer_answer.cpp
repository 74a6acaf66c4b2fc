// links: tandro_device tandro_platform tandro_core tandro_base
#include "bench/support/ratios.hpp"

#include "base/codec/base64.hpp"
#include "device/computer/tools/tool_records.hpp"

#include <random>

// The action tool's answer with a full screenshot (1456x945, about 300 KB of Base64) and three step results.
// The peers read "/" escaped; the goal is that escaping costs at most 1.3 times the plain writing, so the
// ratio printed last must stay at or below 1.30.

namespace {

using namespace tandro;
using namespace tandro::device;

tools::ActionOutput answer() {
    std::mt19937 random(7);
    std::string jpeg(225 * 1024, '\0');
    for (auto& c : jpeg)
        c = static_cast<char>(random());
    ComputerTargetInfo target;
    target.bundleId = "org.example.editor";
    target.app = "Editor";
    target.role = "AXButton";
    target.title = "Save";
    target.ancestors = std::vector<std::string>{"AXWindow \u201cnotes.txt\u201d", "AXToolbar"};
    tools::ActionOutput out;
    for (const char* id : {"a", "b", "c"})
        out.results.push_back({id, "ok", "OK", std::nullopt, target, 1, std::nullopt});
    out.screenshot = ComputerShot{base64Encode(jpeg), 1456, 945};
    out.frontApp = "Editor";
    return out;
}

void BM_AnswerWithScreenshotEscaped(benchmark::State& state) {
    const auto record = answer();
    for (auto _ : state)
        benchmark::DoNotOptimize(tools::encode(record));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.screenshot->data.size()));
}

void BM_AnswerWithScreenshotPlain(benchmark::State& state) {
    const auto record = answer();
    for (auto _ : state)
        benchmark::DoNotOptimize(tools::encodeUnescaped(record));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.screenshot->data.size()));
}

} // namespace

BENCHMARK(BM_AnswerWithScreenshotEscaped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerWithScreenshotPlain)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv,
                                        {{"BM_AnswerWithScreenshotEscaped", "BM_AnswerWithScreenshotPlain"}});
}
