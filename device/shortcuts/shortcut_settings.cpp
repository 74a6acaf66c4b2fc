/*
 * Turns the stored shortcut state and the facts about the computer into the values the keyboard
 * watchers read. The work is done by resolve, which starts from fresh settings, changes neither
 * input, and lets each condition switch off the hold, the double tap or both. Choosing which
 * chords to register follows the same inputs, and asks resolve about Look & talk so that the two
 * answers agree. The remaining functions are small decisions on which actions may be turned off
 * and why the event tap is not running.
 */
#include "device/shortcuts/shortcut_settings.hpp"

#include "device/shortcuts/hold_key_matcher.hpp"

#include <array>

namespace tandro::device {

namespace {

using PR = ShortcutSettings::PauseReason;

// The order must match the declaration of PauseReason: rawValue uses the enumerator as an index
// and pauseReasonFrom casts the index back. For example, voiceOver has value 2 and so reads the
// third name.
constexpr std::array<std::string_view, 6> kPauseNames{"turnedOff",  "recording",   "voiceOver",
                                                      "stickyKeys", "fnDictation", "handsFreeOff"};

// Returns the binding rather than its chord; a returned binding has passed the chordLike test,
// which is why callers dereference chordLike() without testing it again.
std::optional<ShortcutBinding> firstChordLike(const ShortcutState& state, ShortcutAction action) {
    const auto it = state.bindings.find(action);
    if (it == state.bindings.end()) {
        return std::nullopt;
    }
    for (const auto& binding : it->second) {
        if (binding.chordLike()) {
            return binding;
        }
    }
    return std::nullopt;
}

} // namespace

ShortcutSettings ShortcutSettings::resolve(const ShortcutState& state,
                                           const ShortcutEnvironment& environment) {
    ShortcutSettings out;
    out.holdKey = state.holdKey();
    const bool lookOff = state.off.contains(ShortcutAction::lookTalk);
    if (lookOff)
        out.pausedBecause.insert(PR::turnedOff);
    // Switching Look & talk off stops only the hold. The double tap of the same key has its own
    // switch and stays live.
    out.holdEnabled = !lookOff;
    if (environment.recording) {
        out.pausedBecause.insert(PR::recording);
        out.holdEnabled = false;
    }
    bool voiceOverClash = false;
    // The reason is given only when the hold key uses control-option; with another hold key
    // VoiceOver pauses neither gesture.
    if (environment.voiceOver && out.holdKey.usesControlOption()) {
        out.pausedBecause.insert(PR::voiceOver);
        out.holdEnabled = false;
        voiceOverClash = true;
    }
    out.doubleTapEnabled = state.doubleTap.enabled;
    if (state.off.contains(ShortcutAction::handsFree)) {
        out.doubleTapEnabled = false;
        out.pausedBecause.insert(PR::handsFreeOff);
    }
    // The double tap uses the hold key too, so a clash over that key stops both gestures.
    // holdEnabled can't stand in for this test, because it is also false when Look & talk is
    // merely off.
    if (voiceOverClash || environment.recording)
        out.doubleTapEnabled = false;
    if (environment.stickyKeys) {
        out.pausedBecause.insert(PR::stickyKeys);
        out.doubleTapEnabled = false;
    }
    if (out.holdKey.isFn() && environment.fnDictationDoublePress) {
        out.pausedBecause.insert(PR::fnDictation);
        out.doubleTapEnabled = false;
    }
    bool watchesEscape = false;
    if (const auto it = state.bindings.find(ShortcutAction::stopTalking); it != state.bindings.end()) {
        for (const auto& binding : it->second) {
            watchesEscape = watchesEscape || binding.is<ShortcutBinding::Watched>();
        }
    }
    // The off set is not consulted here, in line with canTurnOff, which refuses stopTalking.
    out.stopTalkingWatchesEscape = !environment.recording && watchesEscape;
    out.cheatSheetKeyCode.reset();
    if (!state.off.contains(ShortcutAction::cheatSheet)) {
        if (const auto binding = firstChordLike(state, ShortcutAction::cheatSheet)) {
            out.cheatSheetKeyCode = binding->chordLike()->keyCode;
        }
    }
    // Sticky keys override the stored mode but leave the hold enabled, so Look & talk works as a
    // toggle then.
    out.lookTalkMode = environment.stickyKeys ? LookTalkMode::toggle : state.lookTalkMode;
    // A speed the person chose wins over the environment. Without one, either sticky keys or slow
    // keys selects the slower gap.
    if (state.doubleTap.speed) {
        out.doubleTapGap = gap(*state.doubleTap.speed);
    } else {
        out.doubleTapGap = gap(environment.stickyKeys || environment.slowKeys ? DoubleTapSpeed::slower
                                                                              : DoubleTapSpeed::standard);
    }
    out.holdThreshold = holdThresholdDefault;
    out.tapMax = tapMaxDefault;
    return out;
}

const ShortcutSettings& ShortcutSettings::initial() {
    static const ShortcutSettings settings = resolve(ShortcutDefaults::v1(), ShortcutEnvironment{});
    return settings;
}

// One live gesture is enough to need the combination. The result is also empty when the matcher
// has none for this hold key.
HeldModifiers ShortcutSettings::gestureCombo() const {
    if (!holdEnabled && !doubleTapEnabled) {
        return {};
    }
    return HoldKeyMatcher::gestureCombo(holdKey).value_or(HeldModifiers{});
}

bool ShortcutSettings::holdKeyHeld(std::uint64_t cgFlags) const {
    return HoldKeyMatcher::isHeld(holdKey, cgFlags);
}

HeldModifiers ShortcutSettings::gestureHeld(std::uint64_t cgFlags) const {
    return HoldKeyMatcher::gestureHeld(holdKey, cgFlags);
}

std::string_view rawValue(ShortcutSettings::PauseReason reason) {
    return kPauseNames[static_cast<std::size_t>(reason)];
}

std::optional<ShortcutSettings::PauseReason> pauseReasonFrom(std::string_view raw) {
    for (std::size_t i = 0; i < kPauseNames.size(); ++i) {
        if (kPauseNames[i] == raw) {
            return static_cast<PR>(i);
        }
    }
    return std::nullopt;
}

namespace ShortcutRegistry {

// An action is live only if it passes every test in the loop; while a recorder captures keys none
// is, so the set is empty.
std::set<ShortcutAction> liveActions(const ShortcutState& state, const ShortcutEnvironment& environment) {
    std::set<ShortcutAction> out;
    if (environment.recording) {
        return out;
    }
    for (const auto action : ShortcutActions::allCases()) {
        if (state.off.contains(action)) {
            continue;
        }
        const auto binding = firstChordLike(state, action);
        if (!binding) {
            continue;
        }
        if (const auto needed = context(action); needed && !environment.contexts.contains(*needed)) {
            continue;
        }
        // handsStop keeps its chord under VoiceOver whatever the person chose; others with
        // control-option need voiceOverKeepChords.
        if (environment.voiceOver &&
            binding->chordLike()->modifiers.contains(ChordModifiers::controlOption) &&
            action != ShortcutAction::handsStop && !state.voiceOverKeepChords) {
            continue;
        }
        // A chord found in the list is not enough here: the resolved hold key, taken from the
        // first hold binding, must itself be a chord and the hold must not be paused.
        if (action == ShortcutAction::lookTalk) {
            const auto settings = ShortcutSettings::resolve(state, environment);
            if (!settings.holdEnabled || settings.holdKey.asChord() == nullptr) {
                continue;
            }
        }
        out.insert(action);
    }
    return out;
}

bool canTurnOff(ShortcutAction action, bool handsAllowed) {
    if (action == ShortcutAction::stopTalking)
        return false;
    if (action == ShortcutAction::handsStop)
        return !handsAllowed;
    return true;
}

// Look & talk being on settles the answer as false. With it off, a hands-free action that is on
// still counts as reachable through either an enabled double tap or a stored chord.
bool handsFreeUnreachableByKeys(const ShortcutState& state) {
    if (!state.off.contains(ShortcutAction::lookTalk)) {
        return false;
    }
    if (state.off.contains(ShortcutAction::handsFree)) {
        return true;
    }
    return !state.doubleTap.enabled && !firstChordLike(state, ShortcutAction::handsFree);
}

} // namespace ShortcutRegistry

// The order of tests matters: a running tap wins over both permission flags, and a missing
// accessibility permission is named before input monitoring. If both are granted and the tap still
// isn't running, the cause is unknown.
TapPermission tapPermissionStatus(bool tapRunning, bool accessibilityTrusted, bool listenAllowed) {
    if (tapRunning)
        return TapPermission::running;
    if (!accessibilityTrusted)
        return TapPermission::needsAccessibility;
    if (listenAllowed)
        return TapPermission::blockedUnknown;
    return TapPermission::needsInputMonitoring;
}

std::optional<std::string> tag(TapPermission permission) {
    switch (permission) {
    case TapPermission::running:
        return std::nullopt;
    case TapPermission::needsAccessibility:
        return "Needs Accessibility";
    case TapPermission::needsInputMonitoring:
        return "Needs Input Monitoring";
    case TapPermission::blockedUnknown:
        return "Can’t watch keys";
    }
    return std::nullopt;
}

} // namespace tandro::device
