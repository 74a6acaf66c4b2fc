#pragma once

#include "TandroApp/voice/live_voice_client.hpp"
#include "base/async/task.hpp"
#include "base/codec/bytes.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

namespace platform {
class AudioBackend;
}
namespace voice {
class LiveAudioControl;
class LiveAudioIO;
} // namespace voice

/// Whether the person lets the program use the microphone.
class MicPermission {
public:
    virtual ~MicPermission() = default;
    /// None while the person has not been asked.
    [[nodiscard]] virtual std::optional<bool> allowed() const = 0;
    virtual rt::Task<bool> request() = 0;
};

/// The desktop's microphone permission: a desktop program needs no grant, so the microphone counts as
/// allowed when the machine has a capture device and as refused when it has none (or nothing can tell);
/// there is nothing to ask.
class SystemMicPermission final : public MicPermission {
public:
    explicit SystemMicPermission(std::function<bool()> hasMicrophone = {});
    [[nodiscard]] std::optional<bool> allowed() const override;
    rt::Task<bool> request() override;

private:
    std::function<bool()> hasMicrophone_;
};

/// Playback bookkeeping: the marks wait for the blocks queued before them to be played.
struct MarkQueue {
    struct Mark {
        std::string name;
        std::int64_t after = 0;
        bool operator==(const Mark&) const = default;
    };

    /// Id of the last block handed to playback (1, 2, 3...).
    std::int64_t queued = 0;
    /// Highest id reported played.
    std::int64_t played = 0;
    std::vector<Mark> marks;

    bool operator==(const MarkQueue&) const = default;

    /// Takes the marks whose audio has been played, oldest first.
    std::vector<std::string> due();
};

/// The live session's audio on the voice engine's LiveAudioIO: microphone frames (silence while muted),
/// playback with marks, and one audio configuration change survived. Main thread only, but for the
/// microphone handler.
class LiveVoiceDevice final : public LiveVoiceAudio, public std::enable_shared_from_this<LiveVoiceDevice> {
public:
    struct Options {
        /// Makes the sound device (the composition root's: PulseAudio or PipeWire's Pulse server), on the
        /// device's control queue; none: no audio.
        std::function<std::shared_ptr<platform::AudioBackend>()> backend;
        /// None: a `SystemMicPermission` that can tell nothing (refused).
        std::shared_ptr<MicPermission> permission;
    };

    /// Started; throws LiveVoiceAudioFailure (blocked: the microphone is refused; failed: no audio).
    static std::shared_ptr<LiveVoiceDevice> make(LiveVoiceDeps::OnFrame onFrame,
                                                 LiveVoiceDeps::OnMarks onMarks,
                                                 LiveVoiceDeps::OnStopped onStopped, Options options = {});
    ~LiveVoiceDevice() override;

    void setMuted(bool on) override;
    void play(Bytes data) override;
    void mark(std::string name) override;
    void cut() override;
    rt::Task<void> drain(double seconds) override;
    void stop() override;

    [[nodiscard]] const MarkQueue& marks() const { return marks_; }
    [[nodiscard]] bool stopped() const { return stopped_; }
    [[nodiscard]] const std::shared_ptr<voice::LiveAudioIO>& io() const { return io_; }

    /// Use make().
    LiveVoiceDevice(std::shared_ptr<voice::LiveAudioControl> control, std::shared_ptr<voice::LiveAudioIO> io,
                    LiveVoiceDeps::OnMarks onMarks, LiveVoiceDeps::OnStopped onStopped);

private:
    struct MutedFlag {
        std::mutex lock;
        bool value = false;
    };

    void played(std::int64_t id);
    void restart();
    void report();
    static rt::Task<void> drainTask(std::shared_ptr<LiveVoiceDevice> self, double seconds);

    std::shared_ptr<voice::LiveAudioControl> control_;
    std::shared_ptr<voice::LiveAudioIO> io_;
    std::shared_ptr<MutedFlag> muted_ = std::make_shared<MutedFlag>();
    MarkQueue marks_;
    LiveVoiceDeps::OnMarks onMarks_;
    LiveVoiceDeps::OnStopped onStopped_;
    bool stopped_ = false;
    bool restarted_ = false;
};

} // namespace tandro
