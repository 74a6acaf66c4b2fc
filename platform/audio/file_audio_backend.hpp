#pragma once

#include "base/async/serial_queue.hpp"
#include "platform/audio/audio_backend.hpp"
#include "platform/audio/playback_line.hpp"

#include <mutex>

namespace tandro::platform {

/// The file device: capture reads a WAV file (or silence) in real time, playback consumes what is
/// scheduled in real time and writes it to a WAV file, both timed by the runtime's clock on a queue of
/// their own. With the test world's virtual clock, advancing time plays and records. The test switches
/// stand in for what a real device can do.
class FileAudioBackend final : public AudioBackend {
public:
    explicit FileAudioBackend(FileAudioOptions options);
    ~FileAudioBackend() override;

    AudioFormat inputFormat() override;
    void setVoiceProcessing(bool on) override;
    bool voiceProcessing() const override;
    std::optional<bool> gainControl() const override;
    void setCaptureHandler(CaptureHandler handler, std::uint32_t frames) override;
    void prepare() override;
    void start() override;
    void stop() override;
    void reset() override;
    bool running() const override;
    void setConfigurationChangeHandler(std::function<void()> handler) override;
    double playbackRate() const override;
    void startPlayer() override;
    void stopPlayer() override;
    bool playerPlaying() const override;
    void setPlayerVolume(float volume) override;
    void schedule(std::vector<float> samples, std::function<void()> played) override;

    /// Appends microphone audio (interleaved floats in the capture format), heard after what is queued.
    void feed(std::span<const float> samples);
    /// `start()` raises with this reason until cleared.
    void failStart(std::optional<std::string> reason);
    /// `start()` first blocks this long (on the runtime's clock).
    void delayStart(rt::Duration delay);
    /// Voice processing cannot be switched on.
    void refuseVoiceProcessing(bool refuse);
    /// The "system" reconfigured the devices: the backend stops and tells the handler.
    void changeConfiguration();
    /// Every sample played so far (after volume), and the number of starts.
    std::vector<float> played() const;
    int starts() const;
    float playerVolume() const;

private:
    void tick(std::uint64_t epoch);
    void flushOutput();

    FileAudioOptions options_;
    mutable std::mutex mutex_;
    std::vector<float> input_;
    std::size_t inputAt_ = 0;
    AudioFormat deviceFormat_;
    std::unique_ptr<VoiceProcessedInput> processed_;
    bool vpOn_ = false;
    bool refuseVp_ = false;
    CaptureHandler capture_;
    std::uint32_t frames_ = 1024;
    std::function<void()> configChanged_;
    bool prepared_ = false;
    bool running_ = false;
    bool playing_ = false;
    float volume_ = 1;
    std::optional<std::string> failStart_;
    rt::Duration startDelay_{0};
    int starts_ = 0;
    std::uint64_t epoch_ = 0;
    rt::Instant startedAt_{};
    std::uint64_t ticks_ = 0;
    std::uint64_t position_ = 0;
    PlaybackLine line_;
    std::vector<float> played_;
    // Last, so that it goes first: a tick still queued must find the rest alive.
    rt::SerialQueue queue_;
};

} // namespace tandro::platform
