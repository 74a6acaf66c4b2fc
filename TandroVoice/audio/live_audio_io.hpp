#pragma once

#include "TandroVoice/audio/live_audio_control.hpp"
#include "TandroVoice/audio/live_audio_port.hpp"
#include "TandroVoice/audio/live_mic_tap.hpp"
#include "base/async/task.hpp"
#include "platform/audio/audio_backend.hpp"

#include <memory>
#include <mutex>

namespace tandro::voice {

/// The live conversation's audio device on a platform audio backend: voice-processed capture in 100 ms
/// blocks with the far end's level, playback with reports once heard, flush on barge-in, and the owner told
/// of configuration changes. Every backend call runs as a labelled job on the control queue. Make it with
/// std::make_shared.
class LiveAudioIO final : public LiveAudioPort, public std::enable_shared_from_this<LiveAudioIO> {
public:
    static constexpr double startTimeout = 4.0;
    static constexpr double playRate = 24000.0;

    LiveAudioIO(std::shared_ptr<LiveAudioControl> control, std::shared_ptr<platform::AudioBackend> backend);
    ~LiveAudioIO() override;

    MicHandler onMic() const override;
    void setOnMic(MicHandler handler) override;
    PlayedHandler onPlayed() const override;
    void setOnPlayed(PlayedHandler handler) override;
    ConfigurationHandler onConfigurationChange() const override;
    void setOnConfigurationChange(ConfigurationHandler handler) override;
    float volume() const override;
    void setVolume(float volume) override;
    float outputLevel() const override;
    bool voiceProcessing() const override;

    /// Blocks the caller until started or the 4 s deadline; prefer `begin()` on the main thread.
    void start() override;
    /// The start without blocking: waits for the control queue's job by suspending, and resumes (with the
    /// result or the error) on the executor it was awaited from, so the main thread never stalls on it.
    static rt::Task<void> begin(std::shared_ptr<LiveAudioIO> self);
    void stop() override;
    void prime();
    void unprime();
    void play(Bytes pcm, std::int64_t id) override;
    void flush() override;

    std::optional<double> inputRate() const;
    std::optional<bool> agc() const;
    bool primed() const;
    bool running() const;

private:
    using StartResult = std::exception_ptr; // null: started
    bool beforeStart();
    void afterStart(const LiveAudioControl::Outcome<StartResult>& outcome);
    StartResult startJob();
    void startOnQueue();
    void stopOnQueue();
    void build(bool voiceProcessing);
    void observe();
    void configurationChanged();

    std::shared_ptr<LiveAudioControl> control_;
    std::shared_ptr<platform::AudioBackend> backend_;
    std::shared_ptr<LiveMicTap> tap_ = std::make_shared<LiveMicTap>();

    mutable std::mutex mutex_;
    MicHandler micHandler_;
    PlayedHandler playedHandler_;
    ConfigurationHandler configHandler_;
    bool observing_ = false;
    std::int64_t generation_ = 0;
    bool vpOn_ = false;
    bool isRunning_ = false;
    float volumeValue_ = 1;
    std::optional<double> micRate_;
    std::optional<bool> agcOn_;
    bool isPrimed_ = false;
};

} // namespace tandro::voice
