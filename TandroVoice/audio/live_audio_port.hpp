#pragma once

#include "TandroVoice/basics/live_mic_block.hpp"
#include "base/async/clock.hpp"

#include <functional>

namespace tandro::voice {

/// The audio device of a live conversation: microphone blocks out, the assistant's voice in with
/// played-back reports. Held by shared pointer; callbacks come from the device's own threads.
class LiveAudioPort {
public:
    using MicHandler = std::function<void(const LiveMicBlock&)>;
    using PlayedHandler = std::function<void(std::int64_t id)>;
    using ConfigurationHandler = std::function<void()>;

    virtual ~LiveAudioPort() = default;

    virtual MicHandler onMic() const = 0;
    virtual void setOnMic(MicHandler handler) = 0;
    virtual PlayedHandler onPlayed() const = 0;
    virtual void setOnPlayed(PlayedHandler handler) = 0;
    virtual ConfigurationHandler onConfigurationChange() const = 0;
    virtual void setOnConfigurationChange(ConfigurationHandler handler) = 0;
    /// Playback volume, 0 to 1.
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    /// Level of the assistant's voice being played now, 0 to 1.
    virtual float outputLevel() const = 0;
    virtual bool voiceProcessing() const = 0;
    /// Starts capture and playback; throws when it cannot. Blocks the caller for up to the start's deadline.
    virtual void start() = 0;
    virtual void stop() = 0;
    /// Queues a chunk of 24 kHz PCM16; `id` is reported through onPlayed once it has been heard.
    virtual void play(Bytes pcm, std::int64_t id) = 0;
    /// Drops every queued chunk at once; nothing dropped is reported.
    virtual void flush() = 0;
    /// The device's clock: the monotonic clock, the same one the microphone blocks are stamped with.
    virtual rt::Instant audioNow() const { return rt::clock().now(); }
};

} // namespace tandro::voice
