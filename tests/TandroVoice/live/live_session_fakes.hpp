/*
 * Lets session tests run without an audio device and look at the result of a coroutine after it
 * has ended. The port keeps the handlers the session installs, and the test calls them through
 * speak and report, while calls from the session are only counted or stored. launch puts a task on
 * the main queue through capture, which turns its ending into a shared Outcome. Nothing is locked,
 * so the port belongs on the thread that runs the queue.
 */
#pragma once

#include "TandroVoice/live/live_voice_session.hpp"
#include "base/log/memory_sink.hpp"

#include <stdexcept>

namespace tandro::voice::test {

/// An audio port the test drives: it records what the session does and hands in microphone blocks and
/// played reports by hand.
class FakeAudioPort final : public LiveAudioPort {
public:
    MicHandler onMic() const override { return mic_; }
    void setOnMic(MicHandler handler) override { mic_ = std::move(handler); }
    PlayedHandler onPlayed() const override { return played_; }
    void setOnPlayed(PlayedHandler handler) override { played_ = std::move(handler); }
    ConfigurationHandler onConfigurationChange() const override { return config_; }
    void setOnConfigurationChange(ConfigurationHandler handler) override { config_ = std::move(handler); }
    float volume() const override { return volume_; }
    void setVolume(float volume) override { volume_ = volume; }
    float outputLevel() const override { return 0; }
    bool voiceProcessing() const override { return vp; }
    void start() override {
        // Counts down the starts that fail: with 2, two calls throw without raising starts, and
        // the third succeeds.
        if (failStarts > 0) {
            --failStarts;
            throw std::runtime_error("no input device");
        }
        ++starts;
        running = true;
    }
    void stop() override {
        ++stops;
        running = false;
    }
    // Stored only, never reported as played. The test passes the stored id to report when it wants
    // that.
    void play(Bytes pcm, std::int64_t id) override { plays.emplace_back(id, std::move(pcm)); }
    void flush() override { ++flushes; }

    /// One 100 ms block of a constant level.
    void speak(float rms, float far = 0, rt::Instant at = rt::clock().now()) {
        // Without a handler the block is dropped. The 3200 bytes are 1600 samples of 16 bits.
        // Their content is filler, since the level is passed in as rms, not measured from them.
        if (mic_) {
            mic_(LiveMicBlock(Bytes(3200, 1), rms, far, std::nullopt, at));
        }
    }
    void report(std::int64_t id) {
        if (played_) {
            played_(id);
        }
    }

    bool vp = false;
    int failStarts = 0;
    int starts = 0;
    int stops = 0;
    int flushes = 0;
    bool running = false;
    std::vector<std::pair<std::int64_t, Bytes>> plays;

private:
    MicHandler mic_;
    PlayedHandler played_;
    ConfigurationHandler config_;
    float volume_ = 1;
};

/// How a connect or start ended.
struct Outcome {
    // Set last on success and failure alike, so the other fields are final once it is true.
    bool done = false;
    bool ok = false;
    std::optional<LiveVoiceSession::Failure::Kind> failure;
    std::string text;
};

// Both arguments are taken by value and so live in the coroutine's frame: the outcome can still be
// written if the caller has let go of it.
inline rt::Task<void> capture(rt::Task<void> task, std::shared_ptr<Outcome> out) {
    try {
        co_await std::move(task);
        out->ok = true;
    } catch (const LiveVoiceSession::Failure& failure) {
        out->failure = failure.kind;
        out->text = failure.what();
    } catch (const std::exception& error) {
        // Any other exception leaves failure empty, so a test can tell it from a Failure of the
        // session.
        out->text = error.what();
    }
    out->done = true;
}

inline std::shared_ptr<Outcome> launch(rt::Task<void> task) {
    auto out = std::make_shared<Outcome>();
    // The result is filled in as the main queue runs, so the caller has to drive the world before
    // reading it.
    rt::spawn(rt::mainQueue(), capture(std::move(task), out));
    return out;
}

} // namespace tandro::voice::test
