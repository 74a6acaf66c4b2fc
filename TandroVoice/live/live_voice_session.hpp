#pragma once

#include "TandroVoice/audio/live_audio_port.hpp"
#include "TandroVoice/audio/live_preroll.hpp"
#include "TandroVoice/basics/live_playback_queue.hpp"
#include "TandroVoice/guard/live_mic_guard.hpp"
#include "TandroVoice/live/live_client_message.hpp"
#include "TandroVoice/live/live_duplex_vad.hpp"
#include "TandroVoice/live/live_echo_monitor.hpp"
#include "TandroVoice/live/live_foundation_options.hpp"
#include "TandroVoice/live/live_line.hpp"
#include "TandroVoice/live/live_liveness.hpp"
#include "TandroVoice/live/live_path_policy.hpp"
#include "TandroVoice/live/live_path_watch.hpp"
#include "TandroVoice/live/live_server_message.hpp"
#include "TandroVoice/live/live_session_metrics.hpp"
#include "TandroVoice/live/live_turn_metrics.hpp"
#include "TandroVoice/live/live_types.hpp"
#include "TandroVoice/live/live_uplink.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/error.hpp"
#include "core/live/approval_edits.hpp"
#include "core/live/live_approvals.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

// The client end of one live spoken conversation: its WebSocket line to the live voice service, the audio
// port that records and plays, and all the per-conversation state of the live wire protocol. Main thread
// only; make it with make() (it hands weak references of itself to its tasks and callbacks).
//
//     auto session = LiveVoiceSession::make(options, audio, preroll, connector);
//     session->onMessage = [](const LiveServerMessage& m) { ... };     // callbacks 0–8: set from outside
//     session->onDropped = [](const std::string& why) { ... };         // then reconnect with resume
//     co_await session->start();             // conversation: startAudioEarly() + connect(false)
//     co_await session->connect(true);       // after onDropped: resume with the last "ready"'s token
//     session->setMuted(true); session->pause(LivePauseReason::call); session->pushToTalk(true, false);
//     session->say("..."); session->tapApproval(id, VoiceApprovalTapAction::approve, std::nullopt);
//     session->end();                        // metrics, "end", shutdown; or sendEnd() / close()
//
// Callbacks always run on the main thread. Audio-port callbacks, preroll blocks and WebSocket events hop
// to the main queue in jobs that hold the session weakly, so work for a session that is gone is dropped.
// A connect waits for the server's "ready": 8 s on a line made here, 1.5 s on an adopted standby line
// (which falls back once to a fresh line). Failures end a connect with `Failure`; a dropped line after
// ready calls onDropped and keeps the microphone buffering (up to 300 blocks) for a resuming connect.
namespace tandro::voice {

/// The microphone check of the first 3 seconds of a conversation.
struct MicCheck {
    struct Heard {
        float peak = 0;
        bool operator==(const Heard&) const = default;
    };
    struct Silent {
        bool operator==(const Silent&) const = default;
    };
    using Verdict = std::variant<Heard, Silent>;

    static constexpr int blocks = 30;

    int seen = 0;
    float peak = 0;

    bool operator==(const MicCheck&) const = default;

    /// The verdict on the thirtieth block; nothing before it, and nothing ever after.
    std::optional<Verdict> push(float rms);
};

class LiveVoiceSession : public std::enable_shared_from_this<LiveVoiceSession> {
public:
    struct Options {
        std::string url;
        std::string token;
        std::string client;
        bool proactive = false;
        std::string appVersion;
        std::string openedBy;
        std::optional<bool> otherAudio;
        std::optional<LiveHelloConversation> conversation;
        LiveFoundationOptions foundation{};
    };

    /// What a connect (or a plain start) ends with when it does not succeed; the standby line uses it too.
    class Failure : public Error {
    public:
        struct Closed {
            std::string reason;
            bool operator==(const Closed&) const = default;
        };
        struct Rejected {
            int status = 0;
            bool operator==(const Rejected&) const = default;
        };
        struct Timeout {
            bool operator==(const Timeout&) const = default;
        };
        using Kind = std::variant<Closed, Rejected, Timeout>;

        explicit Failure(Kind kind);
        static Failure closed(std::string reason) { return Failure(Closed{std::move(reason)}); }
        static Failure rejected(int status) { return Failure(Rejected{status}); }
        static Failure timeout() { return Failure(Timeout{}); }

        const Kind kind;
        bool operator==(const Failure& other) const { return kind == other.kind; }
        static std::string describe(const Kind& kind);
    };

    /// The audio engine would not start.
    class AudioFailure : public Error {
    public:
        explicit AudioFailure(std::exception_ptr underlying);
        const std::exception_ptr underlying;
    };

    static constexpr std::size_t bufferBlocks = LiveUplink::capacity;
    static constexpr int turnReportsKept = 50;

    /// Makes a network watch for a connected session (`LivePathWatch::on` the composition root's path
    /// monitor; none: the session does not watch the network).
    using PathWatchMaker = LivePathWatch::Maker;

    static std::shared_ptr<LiveVoiceSession> make(Options options, std::shared_ptr<LiveAudioPort> audio,
                                                  std::shared_ptr<LivePreroll> preroll,
                                                  std::shared_ptr<platform::WebSocketConnector> connector);
    /// Use make().
    LiveVoiceSession(Options options, std::shared_ptr<LiveAudioPort> audio,
                     std::shared_ptr<LivePreroll> preroll,
                     std::shared_ptr<platform::WebSocketConnector> connector);
    ~LiveVoiceSession();
    LiveVoiceSession(const LiveVoiceSession&) = delete;
    LiveVoiceSession& operator=(const LiveVoiceSession&) = delete;

    // Callbacks, set from outside; all called on the main thread.
    std::function<void(const LiveServerMessage&)> onMessage;
    std::function<void(const LiveServerMessage&, const LiveMessageDetail&)> onDetailedMessage;
    std::function<void(const std::string&)> onClosed;
    std::function<void(const std::string&)> onDropped;
    std::function<void(const AudioFailure&)> onAudioFailed;
    std::function<void(const MicCheck::Verdict&)> onMicVerdict;
    std::function<void()> onMicRecovered;
    std::function<void()> onMutedSpeech;
    std::function<void(bool)> onDip;
    PathWatchMaker makePathWatch;

    // Starting and the line.
    /// Conversation: startAudioEarly(), then connect(false) (shut down when it fails). Plain session: a
    /// line with hello and ready, then the audio and a ping every 20 s.
    rt::Task<void> start();
    /// Opens a new line (or adopts the standby line on a first fresh connect) and returns once the server's
    /// "ready" came and the state kept while the line was down has been sent again. Throws `Failure`.
    rt::Task<void> connect(bool resume);
    /// Starts the audio before the line opens, taking over the preroll. Throws the port's error.
    void startAudioEarly();

    // Commands.
    bool muted() const { return muted_; }
    void setMuted(bool muted);
    void pause(LivePauseReason reason);
    /// Throws AudioFailure (the session stays paused).
    void resumeFromPause();
    void restartAudio();
    void pushToTalk(bool down, bool send);
    void listen();
    void setVision(bool camera, bool screen);
    void sendFrame(const LiveFrameHeader& header, Bytes jpeg);
    void interrupt();
    void say(const std::string& text);
    void sendDevice(std::optional<std::string> route, std::optional<MicCheck::Verdict> micCheck);
    void setOtherAudio(bool on);
    void setProactive(bool on);
    void tapApproval(const std::string& id, VoiceApprovalTapAction action,
                     std::optional<ApprovalEdits> edits);
    void answerBatch(bool approveAll);
    void sendEnd();
    /// Sends metrics and "end" and shuts down; the line closes once they are written, or after
    /// endFlushLimit.
    void end();
    /// Long enough for two pictures just sent (about 1.2 MB) to go ahead of "end" over a 1 MB/s uplink.
    static constexpr rt::Duration endFlushLimit = std::chrono::seconds(3);
    void close();
    void flushUplink();
    void sendSessionMetrics(bool force);
    void pathChanged(LivePathPolicy::Path path);
    void detach(const std::string& reason);
    void fail(const std::string& reason);
    void shutdown();
    void dropLine(const std::string& reason);

    // The audio and the line's traffic (called through the hops; public for the owner's tests).
    void mic(const LiveMicBlock& block);
    void voice(const Bytes& data);
    void played(std::int64_t id);
    void handle(const LiveServerMessage& message, const LiveMessageDetail& detail);
    void keepAliveTick(rt::Instant now);
    void report(LiveTurnMetrics::Report report);
    LiveSessionMetrics sessionMetrics() const;
    void echoVerdictChanged();

    // Read-only views.
    std::size_t bufferedBlocks() const { return uplink.waiting.size(); }
    bool speaking() const { return queue.pendingAudio() > 0; }
    bool fullDuplex() const;
    const Options& options() const { return options_; }
    const std::shared_ptr<LiveAudioPort>& audio() const { return audio_; }
    const std::shared_ptr<LivePreroll>& preroll() const { return preroll_; }
    const std::shared_ptr<LiveLine>& task() const { return task_; }
    bool waitingForReady() const { return ready_.has_value(); }

    // State, written only by the session.
    std::optional<std::string> frameToken;
    std::optional<std::string> closeReason;
    bool ended = false;
    float micLevel = 0;
    std::optional<std::string> sessionId;
    std::optional<std::string> resumeToken;
    std::optional<LiveLimits> limits;
    std::optional<LiveEndInfo> endInfo;
    bool lineUp = false;
    bool lastReadyHadConversation = false;
    bool paused = false;
    std::optional<LivePauseReason> pauseReason;
    bool pauseChangedOffLine = false;
    LiveUplink uplink;
    LiveDuplexVAD vad;
    LiveEchoMonitor echo;
    LiveLevelStats levels;
    LiveGainStage gain;
    std::optional<LiveMicHotClock> micHot;
    std::set<std::string> serverCapabilities;
    std::vector<LiveTurnMetrics::Report> turnReports;
    std::optional<std::string> currentTurn;
    LiveTurnMetrics turnMetrics;
    LiveLiveness liveness;
    LivePathPolicy pathPolicy;
    std::unique_ptr<LivePathWatch> pathWatch;
    std::optional<rt::WallTime> lastMetricsAt;
    bool usedStandby = false;
    std::optional<std::string> lastURL;
    bool pushingToTalk = false;
    LiveApprovals approvals;
    LivePlaybackQueue queue;
    std::vector<std::pair<std::int64_t, Bytes>> unplayed;
    std::optional<bool> lastOtherAudio;
    LiveDuck duck;
    float ramp = 1.0f;
    std::optional<rt::Instant> endOfTurnAt;
    std::optional<rt::WallTime> duckedAt;
    LiveMicGuard micGuard;
    float guardPeak = 0;
    MicCheck micCheck;
    std::vector<MicCheck::Verdict> micChecks;
    bool ownMicStarted = false;
    bool awaitingSound = false;
    std::optional<rt::Instant> lastMutedSpeech;
    std::optional<bool> pttUpPending;
    struct Vision {
        bool camera = false;
        bool screen = false;
    };
    std::optional<Vision> pendingVision;
    std::vector<std::pair<LiveFrameHeader, Bytes>> pendingFrames;

private:
    static rt::Task<void> connectTask(std::shared_ptr<LiveVoiceSession> self, bool resume);
    static rt::Task<void> startTask(std::shared_ptr<LiveVoiceSession> self);
    static rt::Task<void> answerTimer(std::weak_ptr<LiveVoiceSession> weak, std::shared_ptr<LiveLine> line,
                                      rt::Duration wait);
    static rt::Task<void> keepAliveLoop(std::weak_ptr<LiveVoiceSession> weak);
    static rt::Task<void> plainPingLoop(std::weak_ptr<LiveVoiceSession> weak);
    static rt::Task<void> rampLoop(std::weak_ptr<LiveVoiceSession> weak);

    std::shared_ptr<LiveLine> openLine(const std::string& url);
    void armReceive(const std::shared_ptr<LiveLine>& line);
    void received(const std::shared_ptr<LiveLine>& line, const platform::WebSocketMessage& message);
    void receiveFailed(const std::shared_ptr<LiveLine>& line,
                       const std::optional<platform::WebSocketError>& error);
    void send(const LiveClientMessage& message);
    void startAudio();
    void prerollBlock(Bytes pcm);
    void startKeepAlive();
    void judgeEcho(float mic, float far);
    void duckStep(bool speech, bool playing, rt::Instant at);
    void markFromServer(const std::string& mark);
    void stopForClear();
    void setVolume();
    void clearPlayback();
    void resetDip();
    void endWait(std::exception_ptr error);
    std::string aecWord() const;
    /// Held messages turned into drop markers (unreadable ones skipped).
    static std::vector<LiveUplinkFrame> dropMarkers(const std::vector<Bytes>& messages);

    Options options_;
    const std::shared_ptr<LiveAudioPort> audio_;
    const std::shared_ptr<LivePreroll> preroll_;
    const std::shared_ptr<platform::WebSocketConnector> connector_;
    std::shared_ptr<LiveLine> task_;
    bool muted_ = false;
    rt::TaskHandle<void> rampTask_;
    rt::TaskHandle<void> pingTask_;
    std::optional<rt::OneShot<void>> ready_;
};

} // namespace tandro::voice
