#pragma once

#include "platform/audio/audio_buffer.hpp"
#include "platform/audio/stream_resampler.hpp"

#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace tandro::platform {

/// Echo cancellation, gain control and noise suppression on 10 ms frames of 16 kHz mono audio; the
/// playback is fed as the far-end (reverse) stream.
class VoiceProcessor {
public:
    static constexpr double rate = 16000;
    static constexpr std::size_t frameSamples = 160;

    virtual ~VoiceProcessor() = default;
    /// One frame of what the speaker plays.
    virtual void analyzeRender(std::span<const float> frame) = 0;
    /// One frame of the microphone, processed in place.
    virtual void processCapture(std::span<float> frame) = 0;
    /// How long, in ms, the far end takes from being analysed to being heard back in the capture.
    virtual void setDelayMs(int delay) = 0;
    virtual bool gainControl() const = 0;
};

/// WebRTC's audio processing; null when it cannot be made.
std::unique_ptr<VoiceProcessor> makeWebRtcVoiceProcessor();

/// Puts a voice processor between a capture device and its consumer: capture buffers of any format come out
/// as processed 16 kHz mono floats, playback of `renderRate` goes in as the far end. Both sides may be called
/// from different threads.
class VoiceProcessedInput {
public:
    VoiceProcessedInput(std::unique_ptr<VoiceProcessor> processor, double renderRate);

    /// Processes what whole frames the buffer completes (the rest waits for the next buffer).
    AudioBuffer capture(const AudioBuffer& in);
    void render(std::span<const float> samples);
    void setDelayMs(int delay);
    bool gainControl() const;

private:
    std::mutex mutex_;
    std::unique_ptr<VoiceProcessor> processor_;
    double renderRate_;
    double captureRate_ = 0;
    std::unique_ptr<StreamResampler> captureResampler_;
    std::unique_ptr<StreamResampler> renderResampler_;
    std::vector<float> captureCarry_;
    std::vector<float> renderCarry_;
};

} // namespace tandro::platform
