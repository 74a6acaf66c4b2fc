/*
 * Runs microphone audio through WebRTC's processing, with the playback as reference for the echo
 * canceller. Device buffers come in any length, so each side is brought to 16 kHz, appended to its
 * own carry vector and cut into 160-sample frames; what is left over waits there. Capture frames
 * are changed in place and returned, while render frames are only analysed. One mutex covers the
 * carries, the resamplers and the frame calls, because capture and playback may arrive on
 * different threads.
 */
#include "platform/audio/voice_processor.hpp"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include "platform/lazy/lazy_library.hpp"

#include <algorithm>

TANDRO_LAZY_LIBRARY(webrtcLibrary, TANDRO_WEBRTC_LIBRARY)

namespace tandro::platform {
namespace {

class WebRtcVoiceProcessor final : public VoiceProcessor {
public:
    explicit WebRtcVoiceProcessor(webrtc::AudioProcessing* apm) : apm_(apm) {}

    void analyzeRender(std::span<const float> frame) override {
        const float* channels[] = {frame.data()};
        apm_->AnalyzeReverseStream(channels, frame.size(), static_cast<int>(rate),
                                   webrtc::AudioProcessing::kMono);
    }

    void processCapture(std::span<float> frame) override {
        // WebRTC wants the delay set anew before each processed frame when echo cancellation is
        // on, so it is kept in `delay_` and not passed on once.
        apm_->set_stream_delay_ms(delay_);
        // Input and output point at the same samples, which makes the processing in place.
        const float* in[] = {frame.data()};
        float* out[] = {frame.data()};
        apm_->ProcessStream(in, frame.size(), static_cast<int>(rate), webrtc::AudioProcessing::kMono,
                            static_cast<int>(rate), webrtc::AudioProcessing::kMono, out);
    }

    // Takes effect with the next capture frame. Values outside the range are pulled to its ends:
    // -20 becomes 0 and 700 becomes 500.
    void setDelayMs(int delay) override { delay_ = std::clamp(delay, 0, 500); }
    bool gainControl() const override { return apm_->gain_control()->is_enabled(); }

private:
    std::unique_ptr<webrtc::AudioProcessing> apm_;
    int delay_ = 0;
};

} // namespace

std::unique_ptr<VoiceProcessor> makeWebRtcVoiceProcessor() {
    // Without the library there is no processor, as when it cannot make one.
    if (!webrtcLibrary().available())
        return nullptr;
    webrtc::Config config;
    // The config takes ownership of each option object given to it, so none is deleted here.
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    config.Set<webrtc::ExperimentalAgc>(new webrtc::ExperimentalAgc(false));
    // The library is opened with the first voice processor, not at start.
    using Create = webrtc::AudioProcessing* (*)(const webrtc::Config&);
    // The function is looked up by its mangled C++ name, so the `Create` type must match that
    // signature exactly; the compiler cannot check it.
    webrtc::AudioProcessing* apm =
        TANDRO_LAZY_AS(webrtcLibrary, Create, "_ZN6webrtc15AudioProcessing6CreateERKNS_6ConfigE")(config);
    if (!apm) {
        return nullptr;
    }
    // Ownership is taken before the setup, so that the early return below also frees `apm`.
    auto processor = std::make_unique<WebRtcVoiceProcessor>(apm);
    // The chain stops at the first step that fails, and a partly configured processor is never
    // handed out.
    const bool ok =
        apm->high_pass_filter()->Enable(true) == webrtc::AudioProcessing::kNoError &&
        apm->echo_cancellation()->enable_drift_compensation(false) == webrtc::AudioProcessing::kNoError &&
        apm->echo_cancellation()->Enable(true) == webrtc::AudioProcessing::kNoError &&
        apm->noise_suppression()->set_level(webrtc::NoiseSuppression::kHigh) ==
            webrtc::AudioProcessing::kNoError &&
        apm->noise_suppression()->Enable(true) == webrtc::AudioProcessing::kNoError &&
        apm->gain_control()->set_mode(webrtc::GainControl::kAdaptiveDigital) ==
            webrtc::AudioProcessing::kNoError &&
        apm->gain_control()->Enable(true) == webrtc::AudioProcessing::kNoError;
    if (!ok) {
        return nullptr;
    }
    return processor;
}

VoiceProcessedInput::VoiceProcessedInput(std::unique_ptr<VoiceProcessor> processor, double renderRate)
    : processor_(std::move(processor)), renderRate_(renderRate) {
    // The playback rate is fixed for the object's life, so this resampler is made once, unlike the
    // capture one.
    if (renderRate_ != VoiceProcessor::rate) {
        renderResampler_ = makeSoxrResampler(renderRate_, VoiceProcessor::rate);
    }
}

AudioBuffer VoiceProcessedInput::capture(const AudioBuffer& in) {
    // Converted before the lock is taken, so that playback does not wait for it.
    std::vector<float> mono = voiceSamples(in);
    std::lock_guard lock(mutex_);
    // The rate starts at 0, so the first buffer with a real rate comes through here. A later
    // change of rate starts a new resampler with fresh filter state, while the samples already
    // carried stay.
    if (in.format.rate != captureRate_) {
        captureRate_ = in.format.rate;
        captureResampler_ = captureRate_ == VoiceProcessor::rate
                                ? nullptr
                                : makeSoxrResampler(captureRate_, VoiceProcessor::rate);
    }
    if (captureResampler_) {
        captureResampler_->process(mono, captureCarry_);
    } else {
        captureCarry_.insert(captureCarry_.end(), mono.begin(), mono.end());
    }
    // The integer division rounds down to whole frames: 100 carried samples plus 250 new ones make
    // 350, of which 320 are processed and 30 stay.
    const std::size_t whole =
        captureCarry_.size() / VoiceProcessor::frameSamples * VoiceProcessor::frameSamples;
    for (std::size_t i = 0; i < whole; i += VoiceProcessor::frameSamples) {
        processor_->processCapture(std::span(captureCarry_).subspan(i, VoiceProcessor::frameSamples));
    }
    // Taken before the erase, which moves the remainder to the front. When no frame is complete,
    // `whole` is 0 and the result holds no samples.
    AudioBuffer out = AudioBuffer::fromFloats(std::span(captureCarry_).first(whole), VoiceProcessor::rate);
    captureCarry_.erase(captureCarry_.begin(), captureCarry_.begin() + static_cast<std::ptrdiff_t>(whole));
    return out;
}

void VoiceProcessedInput::render(std::span<const float> samples) {
    std::lock_guard lock(mutex_);
    if (renderResampler_) {
        renderResampler_->process(samples, renderCarry_);
    } else {
        renderCarry_.insert(renderCarry_.end(), samples.begin(), samples.end());
    }
    // Rounded down as in capture; the remainder is kept, since dropping it would put gaps in the
    // far-end stream.
    const std::size_t whole =
        renderCarry_.size() / VoiceProcessor::frameSamples * VoiceProcessor::frameSamples;
    for (std::size_t i = 0; i < whole; i += VoiceProcessor::frameSamples) {
        processor_->analyzeRender(
            std::span<const float>(renderCarry_).subspan(i, VoiceProcessor::frameSamples));
    }
    renderCarry_.erase(renderCarry_.begin(), renderCarry_.begin() + static_cast<std::ptrdiff_t>(whole));
}

void VoiceProcessedInput::setDelayMs(int delay) {
    std::lock_guard lock(mutex_);
    processor_->setDelayMs(delay);
}

bool VoiceProcessedInput::gainControl() const {
    return processor_->gainControl();
}

} // namespace tandro::platform
