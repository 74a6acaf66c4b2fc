#pragma once

#include "base/async/time.hpp"
#include "platform/audio/audio_buffer.hpp"
#include "platform/audio/voice_processor.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform {

/// The machine's microphone and speaker for a voice call: one capture stream (with optional voice
/// processing) and one mono playback stream whose play position tells when scheduled audio was heard.
/// Set-up calls block and may raise PlatformException: run them on one serial queue. Handlers are called
/// on the backend's own threads.
class AudioBackend {
public:
    /// A capture buffer and the monotonic instant it arrived.
    using CaptureHandler = std::function<void(const AudioBuffer&, rt::Instant)>;

    virtual ~AudioBackend() = default;

    /// What capture delivers: the device's own format, or 16 kHz mono floats with voice processing on.
    virtual AudioFormat inputFormat() = 0;
    /// Switches voice processing for the capture; raises when it cannot be had.
    virtual void setVoiceProcessing(bool on) = 0;
    virtual bool voiceProcessing() const = 0;
    /// Gain control's state while voice processing is on.
    virtual std::optional<bool> gainControl() const = 0;
    /// Capture buffers of about `frames` frames go to the handler while running; null removes it.
    virtual void setCaptureHandler(CaptureHandler handler, std::uint32_t frames = 1024) = 0;

    /// Connects the streams without starting them.
    virtual void prepare() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    /// Drops the prepared streams.
    virtual void reset() = 0;
    virtual bool running() const = 0;
    /// Called once the system changed the devices or their format; the backend has stopped by then.
    virtual void setConfigurationChangeHandler(std::function<void()> handler) = 0;

    /// The playback stream's rate (mono floats).
    virtual double playbackRate() const = 0;
    virtual void startPlayer() = 0;
    /// Stops playing and discards everything scheduled; no completion follows.
    virtual void stopPlayer() = 0;
    virtual bool playerPlaying() const = 0;
    virtual void setPlayerVolume(float volume) = 0;
    /// Queues samples after what is queued; `played` is called once the play position passed their end.
    virtual void schedule(std::vector<float> samples, std::function<void()> played) = 0;
};

struct FileAudioOptions {
    /// WAV file the microphone reads (silence after its end; none: silence throughout).
    std::optional<std::filesystem::path> input;
    /// WAV file (16-bit, mono, at the playback rate) that what plays is written to.
    std::optional<std::filesystem::path> output;
    /// The "device" format of capture when there is no input file.
    double captureRate = 48000;
    std::uint32_t captureChannels = 1;
    double playbackRate = 24000;
    /// How the voice processor is made (none or a null result: voice processing cannot be had).
    std::function<std::unique_ptr<VoiceProcessor>()> makeProcessor = makeWebRtcVoiceProcessor;
};

struct PulseAudioOptions {
    /// The stream's application name.
    std::string applicationName = "tandro";
    /// Server address (none: the default, $PULSE_SERVER).
    std::optional<std::string> server;
    /// How long the connect waits for the server to answer before it raises.
    double connectSeconds = 5.0;
    double playbackRate = 24000;
    std::function<std::unique_ptr<VoiceProcessor>()> makeProcessor = makeWebRtcVoiceProcessor;
};

/// A device made of files, timed by the runtime's clock (so the virtual clock drives it in tests).
std::unique_ptr<AudioBackend> makeFileAudioBackend(FileAudioOptions options);
/// PulseAudio (or PipeWire's Pulse server) through libpulse's asynchronous API; streams carry
/// media.role=phone, so the desktop ducks other audio. Connects at once (a blocking call: never on the main
/// queue); raises PlatformException when no server answers within the options' limit.
std::unique_ptr<AudioBackend> makePulseAudioBackend(PulseAudioOptions options);

} // namespace tandro::platform
