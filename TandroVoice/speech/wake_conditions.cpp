/*
 * Decides whether the wake ear should listen and what its owner should do about it.
 * WakeConditions::status reduces the facts to one WakeStatus, and WakeEarPlan::next compares that
 * status with the ear's actual state to choose an action. WakeQuiet tracks the short hold after
 * voice activity, and WakeRestartBackoff computes how long to wait between restarts. Times are
 * passed in by the caller, so nothing here reads a clock.
 */
#include "TandroVoice/speech/wake_conditions.hpp"

#include "core/kit_brand.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tandro::voice {

namespace wake_pause_reason {

namespace {
// Must keep the order of the WakePauseReason enumerators: rawValue indexes this table by enum
// value and from casts an index back.
constexpr std::array<std::string_view, 12> names{
    "notSignedIn",  "noMicrophone", "muted", "assistantPaused", "asleep",        "lidClosed", "screenLocked",
    "bluetoothMic", "callNotes",    "call",  "micInUse",        "inConversation"};
} // namespace

const std::array<WakePauseReason, 12>& allCases() {
    static const std::array<WakePauseReason, 12> cases = [] {
        std::array<WakePauseReason, 12> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<WakePauseReason>(i);
        }
        return out;
    }();
    return cases;
}

std::string_view rawValue(WakePauseReason reason) {
    return names[static_cast<std::size_t>(reason)];
}

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<WakePauseReason> from(std::string_view raw) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == raw) {
            return static_cast<WakePauseReason>(i);
        }
    }
    return std::nullopt;
}

std::string label(WakePauseReason reason) {
    const std::string& name = KitBrand::current().name;
    switch (reason) {
    case WakePauseReason::notSignedIn:
        return "Paused until this Mac is set up";
    case WakePauseReason::noMicrophone:
        return "Needs the microphone (Permissions)";
    case WakePauseReason::muted:
        return "Muted";
    case WakePauseReason::assistantPaused:
        return "Paused while " + name + " is paused";
    case WakePauseReason::asleep:
        return "Paused while the Mac sleeps";
    case WakePauseReason::lidClosed:
        return "Paused while the lid is closed";
    case WakePauseReason::screenLocked:
        return "Paused while the screen is locked";
    case WakePauseReason::bluetoothMic:
        return "Paused while a Bluetooth headset is the microphone";
    case WakePauseReason::callNotes:
        return "Paused while " + name + " takes call notes";
    case WakePauseReason::call:
        return "Paused during a call";
    case WakePauseReason::micInUse:
        return "Paused while another app uses the microphone";
    case WakePauseReason::inConversation:
        return "Talking with " + name;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "";
}

} // namespace wake_pause_reason

std::string WakeStatus::label() const {
    if (const auto* p = std::get_if<Paused>(&value)) {
        return wake_pause_reason::label(p->reason);
    }
    if (is<Off>()) {
        return "Off";
    }
    return "Listening for “" + KitBrand::current().wake.phrase + "”";
}

// The order of the tests is the behaviour: when muted during a call, the status says muted, and
// the call shows only once the mute is lifted.
WakeStatus WakeConditions::status() const {
    using R = WakePauseReason;
    if (!enabled) {
        return WakeStatus::off();
    }
    if (!signedIn) {
        return WakeStatus::paused(R::notSignedIn);
    }
    if (!micAllowed) {
        return WakeStatus::paused(R::noMicrophone);
    }
    if (muted) {
        return WakeStatus::paused(R::muted);
    }
    if (assistantPaused) {
        return WakeStatus::paused(R::assistantPaused);
    }
    if (asleep) {
        return WakeStatus::paused(R::asleep);
    }
    if (lidClosed) {
        return WakeStatus::paused(R::lidClosed);
    }
    if (screenLocked) {
        return WakeStatus::paused(R::screenLocked);
    }
    if (callNotesRecording) {
        return WakeStatus::paused(R::callNotes);
    }
    if (callInProgress) {
        return WakeStatus::paused(R::call);
    }
    // The allowance lifts this rule alone; a call in progress has already paused the ear above.
    if (otherAppUsingMic && !allowWithOtherApps) {
        return WakeStatus::paused(R::micInUse);
    }
    if (bluetoothInput) {
        return WakeStatus::paused(R::bluetoothMic);
    }
    // Tested last, so inConversation means that nothing else stands in the way. WakeEarPlan::next
    // depends on this when it lets a forwarding ear keep running.
    if (voiceBusy) {
        return WakeStatus::paused(R::inConversation);
    }
    return WakeStatus::listening();
}

namespace {
WallTime plusSeconds(WallTime t, double seconds) {
    return t + std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(seconds));
}
} // namespace

void WakeQuiet::voice(bool active, WallTime now) {
    // Only the change from active to inactive adds the 1.2 s tail, so repeated inactive reports do
    // not extend it. The max keeps a longer hold already in place.
    if (voiceActive && !active) {
        holdUntil = std::max(holdUntil, plusSeconds(now, tail));
    }
    voiceActive = active;
}

void WakeQuiet::hold(double seconds, WallTime now) {
    holdUntil = std::max(holdUntil, plusSeconds(now, seconds));
}

bool WakeQuiet::isBusy(WallTime now) const {
    return voiceActive || now < holdUntil;
}

std::optional<double> WakeQuiet::recheck(WallTime now) const {
    if (!voiceActive && now < holdUntil) {
        // The extra 0.05 s puts the recheck past the end of the hold: with 1.2 s left it returns
        // 1.25. While voice is active the end is unknown, so there is no value.
        return std::chrono::duration<double>(holdUntil - now).count() + 0.05;
    }
    return std::nullopt;
}

WakeEarAction WakeEarPlan::next(const WakeStatus& status, const WakeEarState& ear, bool mayStart) {
    if (std::holds_alternative<WakeEarState::Stopped>(ear.value)) {
        return status.is<WakeStatus::Listening>() && mayStart ? WakeEarAction::start : WakeEarAction::none;
    }
    if (std::holds_alternative<WakeEarState::Starting>(ear.value)) {
        return WakeEarAction::none;
    }
    // Stopped and Starting have returned by now, so this get cannot throw; a new ear state would
    // need its own branch above.
    const auto& running = std::get<WakeEarState::Running>(ear.value);
    if (status.is<WakeStatus::Off>()) {
        return WakeEarAction::stop;
    }
    if (status.is<WakeStatus::Listening>()) {
        // A forwarding ear is never restarted for silence, however large silentFor grows.
        return !running.forwarding && running.silentFor >= stallAfter ? WakeEarAction::restart
                                                                      : WakeEarAction::none;
    }
    const auto& paused = std::get<WakeStatus::Paused>(status.value);
    // A conversation may be using the audio this ear forwards, so the ear stays up for that one
    // reason. With any other pause, or when not forwarding, it is stopped.
    if (paused.reason == WakePauseReason::inConversation && running.forwarding) {
        return WakeEarAction::none;
    }
    return WakeEarAction::stop;
}

double WakeRestartBackoff::delay(double now) {
    // Drops calls that are 30 s old or more; the negated test also drops entries whose age is NaN.
    std::erase_if(recent_, [now](double t) { return !(now - t < window); });
    const double n = static_cast<double>(recent_.size());
    recent_.push_back(now);
    // The count is taken before this call is added, so the first delay is 0.4 s. Further calls in
    // the window give 0.8, 1.6, 3.2 and 6.4, and the sixth would be 12.8 but is capped at 8.
    return std::min(settle * std::pow(2.0, n), maxDelay);
}

} // namespace tandro::voice
