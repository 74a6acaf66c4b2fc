// links: tandro_TandroVoice tandro_platform
// The per-block microphone path of a live call: one 100 ms capture buffer (48 kHz) through voice processing
// (with 100 ms of far end fed as the reverse stream), the mic tap's conversion and levels, the uplink frame
// and the mic guard. Goal: under 2 ms a block on one core (2% of real time).
#include "TandroVoice/audio/live_mic_tap.hpp"
#include "TandroVoice/guard/live_mic_guard.hpp"
#include "base/async/clock.hpp"
#include "platform/audio/voice_processor.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace tandro;

std::vector<float> tone(std::size_t n, double rate, double hz, float amp) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] =
            amp * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    }
    return out;
}

void MicPathPerBlock(benchmark::State& state) {
    auto processor = platform::makeWebRtcVoiceProcessor();
    if (!processor) {
        state.SkipWithError("no voice processor");
        return;
    }
    platform::VoiceProcessedInput input(std::move(processor), 24000);
    voice::LiveMicTap tap;
    voice::LiveMicGuard guard;
    std::uint32_t seq = 0;
    std::size_t sent = 0;
    tap.setSink([&](const voice::LiveMicBlock& block) {
        voice::LiveUplinkFrame frame{seq, seq * 1600, voice::LiveUplinkFrame::playing, block.pcm, block.at};
        ++seq;
        auto step = guard.push(frame.message(true), block.rms, block.farRMS, true, true, block.at);
        sent += step.send.size() + step.lost.size();
    });
    const auto mic = platform::AudioBuffer::fromFloats(tone(4800, 48000, 220, 0.2f), 48000);
    const auto far = tone(2400, 24000, 330, 0.3f);
    // A playback timeline of the usual length: about a second of the assistant's voice around each block.
    tap.queued(tone(48000, 24000, 330, 0.3f), 24000);
    for (auto _ : state) {
        input.render(far);
        const auto processed = input.capture(mic);
        tap.process(processed, rt::clock().now());
    }
    benchmark::DoNotOptimize(sent);
    state.counters["blocks"] = static_cast<double>(seq);
    // Time per block over the 2 ms budget (the rate counter divides the run's time by iterations × 2 ms).
    state.counters["of_budget"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.002,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MicPathPerBlock)->Unit(benchmark::kMillisecond);

} // namespace
