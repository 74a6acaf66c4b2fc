#pragma once

#include "TandroVoice/conversation/live_conversation.hpp"
#include "TandroVoice/live/live_reconnect.hpp"
#include "TandroVoice/live/live_voice_session.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "platform/trace/tracer.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The one object a view binds to for a live spoken conversation. It carries one conversation at a time from
// its trigger to its end: the phase the reducer computes, both sides' transcript lines, the asides, the day's
// spend and the limits in force; it owns the conversation's session, opens its line and recovers it when it
// drops. Main thread only; make it with make().
//
//     auto controller = LiveConversationController::make(deps, connector);
//     controller->onChange = [](const LiveConversationState& s, const LiveConversationEvent&) { ... };
//     controller->start({.trigger = LiveTrigger::key, .onScreen = true, .at = rt::clock().now()});
//     controller->setMuted(true); controller->pause(LivePauseReason::call); controller->resume();
//     controller->pushToTalk(true, false); controller->interrupt(); controller->end();
//
// Commands given while an open conversation has no session yet are queued and replayed on the session.
// Every opening and connect loop carries the generation it was launched with and stops when it moved on.
namespace tandro::voice {

class LiveConversationController : public rt::Observable,
                                   public std::enable_shared_from_this<LiveConversationController> {
public:
    /// A start request.
    struct Start {
        LiveTrigger trigger = LiveTrigger::wake;
        bool onScreen = false;
        std::optional<bool> otherAudio;
        /// When the trigger happened; the session's trigger time unless the foundation gives one.
        rt::Instant at{};
        bool operator==(const Start&) const = default;
    };

    /// The callbacks to the outside; all but `wait` run on the main thread.
    struct Dependencies {
        /// The connection options of a new line (url, token, client, proactive, appVersion); may fail.
        std::function<rt::Task<LiveVoiceSession::Options>()> connect;
        /// The audio device of the new session.
        std::function<std::shared_ptr<LiveAudioPort>()> makeAudio;
        /// The microphone permission, without asking the person.
        std::function<LiveMicPermission()> micPermission;
        /// The current audio route's name, none when unknown.
        std::function<std::optional<std::string>()> route;
        /// Returns after the given seconds.
        std::function<rt::Task<void>(double)> wait;
        /// The start-up options of a session for a start (the default options unless replaced).
        std::function<LiveFoundationOptions(const Start&)> foundation = [](const Start&) {
            return LiveFoundationOptions{};
        };
        /// Lets the owner get ready for a conversation with this trigger.
        std::function<void(LiveTrigger)> prewarm = [](LiveTrigger) {};
    };

    /// A command waiting for a session.
    struct Queued {
        struct Ptt {
            bool down = false;
            bool send = false;
            bool operator==(const Ptt&) const = default;
        };
        struct Vision {
            bool camera = false;
            bool screen = false;
            bool operator==(const Vision&) const = default;
        };
        struct Frame {
            LiveFrameHeader header;
            Bytes jpeg;
            bool operator==(const Frame&) const = default;
        };
        using Variant = std::variant<Ptt, Vision, Frame>;
        Variant value;

        template <class C>
        requires std::is_constructible_v<Variant, C> Queued(C command) : value(std::move(command)) {}
        bool operator==(const Queued&) const = default;
    };

    /// Longest silence of the transcript tolerated while hearing.
    static constexpr rt::Duration hearingTimeout = std::chrono::milliseconds(3000);
    /// Pictures kept while no session exists: the session keeps no more while its line is down.
    static constexpr std::size_t queuedFramesKept = 3;

    /// `connector` opens the sessions' lines; `tracers` makes the signposter (the composition root's; the
    /// desktop's does nothing).
    static std::shared_ptr<LiveConversationController>
    make(Dependencies dependencies, std::shared_ptr<platform::WebSocketConnector> connector,
         platform::TracerFactory tracers);
    /// Use make().
    LiveConversationController(Dependencies dependencies,
                               std::shared_ptr<platform::WebSocketConnector> connector,
                               const platform::TracerFactory& tracers);

    // Observable state; the owner reads it and sets only the three callbacks.
    rt::Prop<LiveConversationState> state{};
    rt::Prop<std::shared_ptr<LiveVoiceSession>> session{nullptr, rt::Notify::everyWrite};
    rt::Prop<std::string> you{};
    rt::Prop<bool> youFinal{false};
    rt::Prop<bool> youQuiet{false};
    rt::Prop<std::string> assistant{};
    rt::Prop<bool> assistantRemark{false};
    rt::Prop<std::optional<std::string>> assistantRemarkReason{};
    /// The person's last lines said aside, oldest first, at most three.
    rt::Prop<std::vector<std::string>> asides{};
    rt::Prop<std::optional<LiveSpend>> spend{};
    rt::Prop<LiveLimits> limits{};
    rt::Prop<bool> serverIsLegacy{false};
    rt::Prop<std::optional<rt::Instant>> startedAt{};
    rt::Prop<std::optional<rt::Instant>> endedAt{};
    rt::Prop<std::int64_t> turns{0};
    /// The start of the current or last conversation, kept after it ended for tryNow().
    rt::Prop<std::optional<Start>> lastStart{};
    rt::Prop<bool> pushingToTalk{false};
    rt::Prop<std::function<void(const LiveServerMessage&)>> onMessage{};
    rt::Prop<std::function<void(const LiveEndInfo&)>> onEnded{};
    rt::Prop<std::function<void(const LiveConversationState&, const LiveConversationEvent&)>> onChange{};

    bool muted() const { return state().muted; }
    void setMuted(bool muted);
    /// Minutes from the start to the end (or to now while it runs); 0 before the first start.
    double minutes() const;

    /// Replaces the foundation and prewarm callbacks for the next opening.
    void setFoundation(std::function<LiveFoundationOptions(const Start&)> foundation,
                       std::function<void(LiveTrigger)> prewarm);

    // Starting and ending.
    void start(Start start, std::shared_ptr<LivePreroll> preroll = nullptr);
    void prewarm(LiveTrigger trigger);
    void end();
    void cancel();

    // Commands during a conversation.
    void pause(LivePauseReason reason);
    void resume();
    void tryNow();
    void pushToTalk(bool down, bool send);
    void summon();
    void setVision(bool camera, bool screen);
    void sendFrame(const LiveFrameHeader& header, Bytes jpeg);
    void interrupt();
    std::optional<std::string> takeUnsentForMessage();
    void dismiss();

    /// The short name of an event in the transition log line ("retry 3", "failed signIn").
    static std::string eventName(const LiveConversationEvent& event);
    /// The error kind a close reason stands for, by substring of its lower-cased text.
    static LiveErrorKind closeKind(std::string_view reason);

    // Read-only views of the private bookkeeping, for the owner's tests.
    std::int64_t generation() const { return generation_; }
    const std::vector<Queued>& queued() const { return queued_; }
    const LiveUnsentSentence& unsent() const { return unsent_; }
    rt::Instant lastHeardAt() const { return lastHeardAt_; }
    bool waitingToReconnect() const { return reconnectNow_.has_value(); }
    const std::shared_ptr<LivePreroll>& preroll() const { return preroll_; }

private:
    static rt::Task<void> openTask(std::shared_ptr<LiveConversationController> self, Start start,
                                   std::shared_ptr<LivePreroll> preroll, std::int64_t gen);
    static rt::Task<void> connectLoop(std::shared_ptr<LiveConversationController> self, std::int64_t gen,
                                      bool resume, rt::Instant droppedAt, bool first);
    static rt::Task<void> recoverTask(std::shared_ptr<LiveConversationController> self, std::int64_t gen);
    static rt::Task<void> waitOrNow(std::shared_ptr<LiveConversationController> self, double seconds);
    static rt::Task<void> waitTimer(std::weak_ptr<LiveConversationController> weak,
                                    std::function<rt::Task<void>(double)> wait, double seconds,
                                    std::uint64_t id);
    static rt::Task<void> watchLoop(std::weak_ptr<LiveConversationController> weak);

    void apply(const LiveConversationEvent& event);
    void teardown();
    void finish(const LiveEndInfo& info);
    void endIntervals();
    void giveUp();
    void stepPrerollAside();
    void dropSession();
    bool micDenied() const;
    void fireReconnectNow();

    void wire(const std::shared_ptr<LiveVoiceSession>& session);
    void message(const LiveServerMessage& message, const LiveMessageDetail& detail);
    void heardUser(const LiveServerMessage::User& user, const LiveMessageDetail& detail);
    void dropped(const std::string& reason);
    void closed(const std::string& reason);
    void audioFailedMidway(const LiveVoiceSession::AudioFailure& failure);
    void micVerdict(const MicCheck::Verdict& verdict);
    void signpostTurn(LiveServerState server, const std::optional<std::string>& turn);
    void watchHearing();

    Dependencies deps_;
    const std::shared_ptr<platform::WebSocketConnector> connector_;
    LiveUnsentSentence unsent_;
    std::int64_t generation_ = 0;
    rt::Instant lastHeardAt_ = rt::Instant::min();
    rt::TaskHandle<void> watchTask_;
    /// The wake-up of the connect loop's wait; its id tells a wait's own timer from an older one.
    struct Wakeup {
        std::uint64_t id = 0;
        rt::OneShot<void> shot;
    };
    std::optional<Wakeup> reconnectNow_;
    std::uint64_t lastWakeup_ = 0;
    std::shared_ptr<LivePreroll> preroll_;
    std::vector<Queued> queued_;

    std::shared_ptr<platform::Tracer> signposter_;
    struct TurnInterval {
        std::string turn;
        platform::Tracer::IntervalState state;
    };
    std::optional<TurnInterval> turnInterval_;
    std::optional<platform::Tracer::IntervalState> conversationInterval_;
};

} // namespace tandro::voice
