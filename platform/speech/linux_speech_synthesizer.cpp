/*
 * Turns text into 16-bit PCM with eSpeak NG. The factory starts the engine once and passes its
 * sample rate on; synthesize then sets voice, speed and callback and lets the engine hand over
 * samples in chunks, which the callback appends to one byte buffer. Engine calls run under a
 * single process-wide lock.
 */
#include "platform/exception/platform_exception.hpp"
#include "platform/speech/speech_synthesizer.hpp"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <mutex>

namespace tandro::platform {

namespace {

// eSpeak NG keeps one engine per process: one lock serialises every use of it.
std::mutex& engineLock() {
    static std::mutex lock;
    return lock;
}

int collect(short* samples, int count, espeak_EVENT* events) {
    if (samples && count > 0 && events) {
        auto* out = static_cast<Bytes*>(events->user_data);
        const std::size_t at = out->size();
        out->resize(at + static_cast<std::size_t>(count) * 2);
        for (int i = 0; i < count; ++i) {
            // Low byte first whatever the machine's byte order: -2 becomes 0xFFFE and is stored as
            // FE, FF.
            const auto v = static_cast<std::uint16_t>(samples[i]);
            (*out)[at + static_cast<std::size_t>(i) * 2] = static_cast<std::uint8_t>(v & 0xff);
            (*out)[at + static_cast<std::size_t>(i) * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    return 0;
}

class EspeakSynthesizer final : public SpeechSynthesizer {
public:
    EspeakSynthesizer(EspeakOptions options, double rate) : options_(std::move(options)), rate_(rate) {}

    double sampleRate() const override { return rate_; }

    Bytes synthesize(std::string_view text) override {
        // Held to the end, as voice, rate and callback belong to the shared engine and another
        // synthesizer could change them midway.
        std::lock_guard lock(engineLock());
        if (espeak_SetVoiceByName(options_.voice.c_str()) != EE_OK) {
            throw PlatformException("espeak", "no voice " + options_.voice);
        }
        espeak_SetParameter(espeakRATE, options_.rate, 0);
        espeak_SetSynthCallback(collect);
        Bytes out;
        // A string_view need not end in a zero byte; the copy does, and size() + 1 counts it.
        const std::string copy(text);
        const espeak_ERROR status =
            espeak_Synth(copy.c_str(), copy.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &out);
        if (status != EE_OK || espeak_Synchronize() != EE_OK) {
            throw PlatformException("espeak", "synthesis failed");
        }
        return out;
    }

private:
    EspeakOptions options_;
    double rate_;
};

} // namespace

std::shared_ptr<SpeechSynthesizer> makeEspeakSynthesizer(EspeakOptions options) {
    // Runs once per process; a failed start is kept too, so later calls also return null.
    static const int rate = [] {
        std::lock_guard lock(engineLock());
        return espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    }();
    if (rate <= 0) {
        return nullptr;
    }
    return std::make_shared<EspeakSynthesizer>(std::move(options), rate);
}

} // namespace tandro::platform
