#pragma once

#include "TandroVoice/live/live_types.hpp"
#include "base/async/time.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The vocabulary of a live conversation: its phase, the state the controller publishes, the events that move
// it, its problems and the day's spend. Plain values; times are instants of the monotonic clock.
namespace tandro::voice {

/// Why a line failed or was refused.
enum class LiveErrorKind { server, signIn, paused, budget };
std::string_view rawValue(LiveErrorKind kind);
/// Exactly "server", "signIn", "paused" or "budget"; none for any other text.
std::optional<LiveErrorKind> liveErrorKind(std::string_view text);

/// What a conversation ran into. Every problem but `CantHear` ends the conversation.
struct LiveProblem {
    struct Error {
        LiveErrorKind kind = LiveErrorKind::server;
        bool operator==(const Error&) const = default;
    };
    /// The microphone is silent; the conversation stays open beneath it.
    struct CantHear {
        bool operator==(const CantHear&) const = default;
    };
    /// The microphone failed to start or stopped, while permission is not refused.
    struct MicBusy {
        bool operator==(const MicBusy&) const = default;
    };
    struct Denied {
        bool operator==(const Denied&) const = default;
    };
    using Variant = std::variant<Error, CantHear, MicBusy, Denied>;
    Variant value;

    template <class C>
    requires std::is_constructible_v<Variant, C> LiveProblem(C problem) : value(std::move(problem)) {}
    bool operator==(const LiveProblem&) const = default;
    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C& as() const { return std::get<C>(value); }
};

/// The phase a live conversation is in.
struct LiveConversationPhase {
    struct Connecting {
        LiveTrigger trigger = LiveTrigger::wake;
        bool operator==(const Connecting&) const = default;
    };
    struct Listening {
        /// When the server's follow-up window closes.
        std::optional<rt::Instant> followUpUntil;
        bool operator==(const Listening&) const = default;
    };
    struct Quiet {
        std::optional<rt::Instant> endsAt;
        bool operator==(const Quiet&) const = default;
    };
    struct Paused {
        LivePauseReason reason = LivePauseReason::other;
        std::optional<rt::Instant> endsAt;
        bool operator==(const Paused&) const = default;
    };
    struct Reconnecting {
        std::int64_t attempt = 1;
        bool operator==(const Reconnecting&) const = default;
    };
    struct Offline {
        /// The person's last sentence that did not reach the service.
        std::optional<std::string> unsent;
        bool operator==(const Offline&) const = default;
    };
    struct Problem {
        LiveProblem problem;
        bool operator==(const Problem&) const = default;
    };
    struct Ended {
        LiveEndInfo info;
        bool operator==(const Ended&) const = default;
    };
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Hearing {
        bool operator==(const Hearing&) const = default;
    };
    struct Thinking {
        bool operator==(const Thinking&) const = default;
    };
    struct Speaking {
        bool operator==(const Speaking&) const = default;
    };
    /// The assistant's speech is dipped while it speaks.
    struct Yielding {
        bool operator==(const Yielding&) const = default;
    };
    using Variant = std::variant<Connecting, Listening, Quiet, Paused, Reconnecting, Offline, Problem, Ended,
                                 Idle, Hearing, Thinking, Speaking, Yielding>;
    Variant value = Idle{};

    LiveConversationPhase() = default;
    template <class C>
    requires std::is_constructible_v<Variant, C> LiveConversationPhase(C phase) : value(std::move(phase)) {}
    bool operator==(const LiveConversationPhase&) const = default;
    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C& as() const { return std::get<C>(value); }
    /// The phase is a problem of this kind. Asked by kind rather than by an equal value, so no problem is
    /// built only to be compared.
    template <class C> bool isProblem() const { return is<Problem>() && as<Problem>().problem.is<C>(); }

    /// The name in log lines: "connecting(doubleTap)", "paused(call)", "problem(error:signIn)", "listening"…
    std::string name() const;
    /// A conversation is under way.
    bool isOpen() const;
    bool isConnecting() const { return is<Connecting>(); }
    /// The line is up and not paused.
    bool onLine() const;
    /// The conversation is over; its outcome stays until dismissed or a new one starts.
    bool isFinal() const;
};

/// The state the controller holds and publishes.
struct LiveConversationState {
    LiveConversationPhase phase{};
    /// A phase waiting beneath a passing one (a pause while connecting, the phase under `cantHear`).
    std::optional<LiveConversationPhase> underneath{};
    /// While hearing: the listening or quiet phase to go back to.
    std::optional<LiveConversationPhase> resting{};
    bool muted = false;
    bool mutedSpeech = false;
    std::optional<LiveTrigger> trigger{};
    std::optional<std::string> turn{};

    bool operator==(const LiveConversationState&) const = default;
};

/// One fact reported to the reducer.
struct LiveConversationEvent {
    struct Start {
        LiveTrigger trigger = LiveTrigger::wake;
        bool operator==(const Start&) const = default;
    };
    struct Server {
        LiveServerState state = LiveServerState::connecting;
        std::optional<double> ms;
        std::optional<std::string> turn;
        rt::Instant now{};
        bool operator==(const Server&) const = default;
    };
    struct Heard {
        bool quiet = false;
        bool operator==(const Heard&) const = default;
    };
    struct Dip {
        bool on = false;
        bool operator==(const Dip&) const = default;
    };
    struct Pause {
        LivePauseReason reason = LivePauseReason::other;
        std::optional<rt::Instant> endsAt;
        bool operator==(const Pause&) const = default;
    };
    struct Mute {
        bool on = false;
        bool operator==(const Mute&) const = default;
    };
    struct Retry {
        std::int64_t attempt = 1;
        bool operator==(const Retry&) const = default;
    };
    struct GaveUp {
        std::optional<std::string> unsent;
        bool operator==(const GaveUp&) const = default;
    };
    struct AudioFailed {
        bool denied = false;
        bool operator==(const AudioFailed&) const = default;
    };
    struct Failed {
        LiveErrorKind kind = LiveErrorKind::server;
        bool operator==(const Failed&) const = default;
    };
    struct Ended {
        LiveEndInfo info;
        bool operator==(const Ended&) const = default;
    };
#define TANDRO_EMPTY_EVENT(Name)                                                                             \
    struct Name {                                                                                            \
        bool operator==(const Name&) const = default;                                                        \
    };
    TANDRO_EMPTY_EVENT(Cancel)
    TANDRO_EMPTY_EVENT(Ready)
    TANDRO_EMPTY_EVENT(Unheard)
    TANDRO_EMPTY_EVENT(Resume)
    TANDRO_EMPTY_EVENT(MutedSpeech)
    TANDRO_EMPTY_EVENT(Dropped)
    TANDRO_EMPTY_EVENT(MicSilent)
    TANDRO_EMPTY_EVENT(MicHeard)
    TANDRO_EMPTY_EVENT(Dismissed)
#undef TANDRO_EMPTY_EVENT

    using Variant =
        std::variant<Start, Server, Heard, Dip, Pause, Mute, Retry, GaveUp, AudioFailed, Failed, Ended,
                     Cancel, Ready, Unheard, Resume, MutedSpeech, Dropped, MicSilent, MicHeard, Dismissed>;
    Variant value;

    template <class C>
    requires std::is_constructible_v<Variant, C> LiveConversationEvent(C event) : value(std::move(event)) {}
    bool operator==(const LiveConversationEvent&) const = default;
    template <class C> bool is() const {
        return std::holds_alternative<C>(value);
    }
    template <class C> const C& as() const {
        return std::get<C>(value);
    }
};

/// The day's spend on live conversations against the daily cap, in US dollars.
struct LiveSpend {
    double usedUsd = 0;
    double capUsd = 0;
    bool operator==(const LiveSpend&) const = default;

    /// "$1.50 of $25.00 used today".
    std::string label() const;
    /// used / cap, at most 1; 0 when there is no cap.
    double fraction() const;
};

/// The microphone permission as the conversation sees it.
enum class LiveMicPermission { granted, denied, undetermined };

/// The desktop asks nobody for the microphone: granted when the machine has a capture device, undetermined
/// (neither given nor refused) when it has none. `hasDevice` replaces the device check.
LiveMicPermission currentLiveMicPermission(const std::function<bool()>& hasDevice = {});

} // namespace tandro::voice
