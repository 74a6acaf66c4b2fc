#pragma once

#include "TandroApp/voice/voice_state.hpp"
#include "api/adapters/voice_api.hpp"
#include "api/adapters/voice_socket.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/codec/bytes.hpp"
#include "base/error.hpp"
#include "base/time/wall_time.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One live voice session over the voice socket, with its outside world injected:
//
//     auto client = std::make_shared<LiveVoiceClient>(deps);   // deps.dispatch receives every VoiceEvent
//     client->start(conversationId);                           // audio, socket, ticker
//     client->stop();  client->mute(true);  client->end();     // main thread only
//
// The socket here speaks the assistant's voice protocol: the server speaks first with "ready", audio is raw
// PCM16 both ways (no kind byte), and the client's texts are exactly bye, stop and mark.

namespace tandro {

enum class LiveVoiceAudioError { blocked, failed };

/// A LiveVoiceAudioError, thrown by the device's start.
class LiveVoiceAudioFailure : public Error {
public:
    explicit LiveVoiceAudioFailure(LiveVoiceAudioError error)
        : Error(error == LiveVoiceAudioError::blocked ? "microphone blocked" : "audio failed"), error(error) {
    }
    LiveVoiceAudioError error;
};

/// The audio device a session drives (LiveVoiceDevice). Main thread only.
class LiveVoiceAudio {
public:
    virtual ~LiveVoiceAudio() = default;
    /// While on, microphone frames keep coming as zero bytes of the same length.
    virtual void setMuted(bool on) = 0;
    virtual void play(Bytes data) = 0;
    /// Reported through the device's onMarks once the audio queued before it has been played.
    virtual void mark(std::string name) = 0;
    /// Stops playback at once and drops what is queued.
    virtual void cut() = 0;
    /// Until queued playback has finished, or at most `seconds`.
    virtual rt::Task<void> drain(double seconds) = 0;
    /// For good.
    virtual void stop() = 0;
};

struct LiveVoiceLimits {
    /// From opening a connection to the server's ready.
    double connect = 15;
    /// Without hearing the server.
    double idle = 200;
    double session = 1860;
    /// After a reply first said the allowance is reached.
    double allowance = 20;
    double drain = 8;
    double reconnect = 0.8;
    /// A microphone frame goes up only while the socket holds at most this many unsent bytes.
    std::int64_t maxQueuedBytes = 96000;

    bool operator==(const LiveVoiceLimits&) const = default;
};

/// The outside world of a session. "Main" functions are called on, and run on, the main thread.
struct LiveVoiceDeps {
    using Connect = std::function<std::shared_ptr<VoiceSocket>(std::optional<std::string> conversationId,
                                                               VoiceSocketEvents)>;
    using OnFrame = std::function<void(Bytes)>;
    using OnMarks = std::function<void(std::vector<std::string>)>;
    using OnStopped = std::function<void(std::optional<LiveVoiceAudioError>)>;
    /// May throw LiveVoiceAudioFailure (or anything else, taken as failed).
    using StartAudio = std::function<std::shared_ptr<LiveVoiceAudio>(OnFrame, OnMarks, OnStopped)>;

    /// Posts to the main queue; never inline.
    static void mainDeliver(std::function<void()> job);
    static WallTime wallNow();
    static rt::Task<void> monotonicSleep(double seconds);

    Connect connect;
    StartAudio startAudio;
    std::function<rt::Task<VoiceCheckResult>()> check;
    std::function<void(const VoiceEvent&)> dispatch;
    /// Callable from any thread.
    std::function<void(std::function<void()>)> deliver = mainDeliver;
    std::function<WallTime()> now = wallNow;
    std::function<rt::Task<void>(double)> sleep = monotonicSleep;
    std::function<void()> onClosed = [] {};
    LiveVoiceLimits limits{};
    /// None: no tick, so no time limits.
    std::optional<double> tickEvery = 1;
};

/// One live voice session; never restarted once ended. Main thread only; hold it by shared_ptr.
class LiveVoiceClient final : public std::enable_shared_from_this<LiveVoiceClient> {
public:
    static constexpr const char* byeText = R"({"type":"bye"})";
    static constexpr const char* stopText = R"({"type":"stop"})";

    explicit LiveVoiceClient(LiveVoiceDeps d);
    ~LiveVoiceClient();
    LiveVoiceClient(const LiveVoiceClient&) = delete;
    LiveVoiceClient& operator=(const LiveVoiceClient&) = delete;

    void start(std::optional<std::string> conversationId);
    /// The person ends it: bye, then ended with bye.
    void end();
    /// The person cuts the assistant off; the session goes on.
    void stop();
    void mute(bool on);
    void tick();
    rt::Task<void> closed(std::int64_t generation, std::optional<VoiceRefusal> refusal);
    void frame(const VoiceFrame& frame);
    [[nodiscard]] bool ended() const { return ended_; }

    /// The JSON string literal of a mark name, "/" written as "\/".
    static std::string quote(const std::string& name);
    /// The client's mark acknowledgement.
    static std::string markText(const std::string& name);

    [[nodiscard]] std::int64_t generation() const { return generation_; }
    [[nodiscard]] const std::optional<std::string>& conversationId() const { return conversationId_; }

private:
    void connect();
    void finish(VoiceEndCode code, std::optional<std::string> message = std::nullopt);
    void wrapUp();
    void closeSocket();
    void sendBye();
    void dispatch(const VoiceEvent& event);
    void micFrame(Bytes data);
    void marks(const std::vector<std::string>& names);
    void audioStopped(std::optional<LiveVoiceAudioError> error);
    VoiceSocketEvents events(std::int64_t g);

    static rt::Task<void> tickLoop(std::weak_ptr<LiveVoiceClient> weak, double every,
                                   std::function<rt::Task<void>(double)> sleep);
    static rt::Task<void> closedTask(std::shared_ptr<LiveVoiceClient> self, std::int64_t g,
                                     std::optional<VoiceRefusal> refusal);
    static rt::Task<void> wrapUpTask(std::shared_ptr<LiveVoiceClient> self,
                                     std::shared_ptr<LiveVoiceAudio> audio);

    LiveVoiceDeps d_;
    std::shared_ptr<VoiceSocket> socket_;
    std::int64_t generation_ = 0;
    std::shared_ptr<LiveVoiceAudio> audio_;
    std::optional<std::string> conversationId_;
    bool opened_ = false;
    bool ready_ = false;
    bool retried_ = false;
    bool reconnecting_ = false;
    std::optional<WallTime> connectingSince_;
    WallTime startedAt_;
    WallTime lastHeard_;
    std::optional<WallTime> reachedAt_;
    rt::TaskHandle<void> ticker_;
    bool ended_ = false;
};

} // namespace tandro
