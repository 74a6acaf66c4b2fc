#pragma once

#include "base/time/wall_time.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro::voice {

/// Why the wake ear is not listening.
enum class WakePauseReason {
    notSignedIn,
    noMicrophone,
    muted,
    assistantPaused,
    asleep,
    lidClosed,
    screenLocked,
    bluetoothMic,
    callNotes,
    call,
    micInUse,
    inConversation,
};

namespace wake_pause_reason {
const std::array<WakePauseReason, 12>& allCases();
std::string_view rawValue(WakePauseReason reason);
std::optional<WakePauseReason> from(std::string_view raw);
/// "Paused during a call", "Talking with tandro"...
std::string label(WakePauseReason reason);
} // namespace wake_pause_reason

/// What the wake ear should be doing.
struct WakeStatus {
    struct Paused {
        WakePauseReason reason;
        bool operator==(const Paused&) const = default;
    };
    struct Off {
        bool operator==(const Off&) const = default;
    };
    struct Listening {
        bool operator==(const Listening&) const = default;
    };
    std::variant<Paused, Off, Listening> value;

    static WakeStatus paused(WakePauseReason reason) { return {Paused{reason}}; }
    static WakeStatus off() { return {Off{}}; }
    static WakeStatus listening() { return {Listening{}}; }
    template <class T> bool is() const { return std::holds_alternative<T>(value); }

    /// The pause reason's label, "Off", or "Listening for “<wake phrase>”".
    std::string label() const;
    bool operator==(const WakeStatus&) const = default;
};

/// The facts that decide whether the wake ear listens.
struct WakeConditions {
    bool enabled = false;
    bool muted = false;
    bool signedIn = true;
    bool micAllowed = true;
    bool assistantPaused = false;
    bool asleep = false;
    bool lidClosed = false;
    bool screenLocked = false;
    bool bluetoothInput = false;
    bool callNotesRecording = false;
    bool callInProgress = false;
    bool otherAppUsingMic = false;
    bool allowWithOtherApps = false;
    bool voiceBusy = false;

    /// The first rule that applies, in priority order (not the order of the reasons).
    WakeStatus status() const;
    bool operator==(const WakeConditions&) const = default;
};

/// A short quiet period during voice activity and just after it.
struct WakeQuiet {
    static constexpr double tail = 1.2;

    bool voiceActive = false;
    WallTime holdUntil = WallTime::min();

    void voice(bool active, WallTime now);
    /// Quiet for at least `seconds` from now; never shortens the period.
    void hold(double seconds, WallTime now);
    bool isBusy(WallTime now) const;
    /// Seconds until just after the quiet period ends, while it runs and voice is not active.
    std::optional<double> recheck(WallTime now) const;
    bool operator==(const WakeQuiet&) const = default;
};

/// The wake ear as its owner last left it.
struct WakeEarState {
    struct Running {
        bool forwarding = false;
        double silentFor = 0;
        bool operator==(const Running&) const = default;
    };
    struct Stopped {
        bool operator==(const Stopped&) const = default;
    };
    struct Starting {
        bool operator==(const Starting&) const = default;
    };
    std::variant<Running, Stopped, Starting> value;

    static WakeEarState running(bool forwarding, double silentFor) {
        return {Running{forwarding, silentFor}};
    }
    static WakeEarState stopped() { return {Stopped{}}; }
    static WakeEarState starting() { return {Starting{}}; }
    bool operator==(const WakeEarState&) const = default;
};

enum class WakeEarAction { none, start, stop, restart };

namespace WakeEarPlan {
/// A listening ear that does not forward and has been silent this long is restarted.
inline constexpr double stallAfter = 5.0;
WakeEarAction next(const WakeStatus& status, const WakeEarState& ear, bool mayStart);
} // namespace WakeEarPlan

/// Spaces out restarts: 0.4 s doubling to 8 s while restarts come within 30 s of each other.
class WakeRestartBackoff {
public:
    static constexpr double settle = 0.4;
    static constexpr double maxDelay = 8.0;
    static constexpr double window = 30.0;

    /// `now` in seconds on any fixed scale.
    double delay(double now);
    bool operator==(const WakeRestartBackoff&) const = default;

private:
    std::vector<double> recent_;
};

} // namespace tandro::voice
