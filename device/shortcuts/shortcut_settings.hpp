#pragma once

#include "device/shortcuts/shortcut_state.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tandro::device {

/// The facts about this computer that decide which gestures and keys are live now.
struct ShortcutEnvironment {
    bool voiceOver = false;
    bool stickyKeys = false;
    bool slowKeys = false;
    /// A shortcut recorder is capturing keys.
    bool recording = false;
    std::set<ShortcutContext> contexts;
    bool fnDictationDoublePress = false;
    bool handsAllowed = true;
    bool operator==(const ShortcutEnvironment&) const = default;
};

/// The shortcut state resolved for the keyboard watchers.
struct ShortcutSettings {
    enum class PauseReason { turnedOff, recording, voiceOver, stickyKeys, fnDictation, handsFreeOff };

    HoldKey holdKey;
    bool holdEnabled = true;
    bool doubleTapEnabled = true;
    LookTalkMode lookTalkMode = LookTalkMode::hold;
    double holdThreshold = 0.3;
    double tapMax = 0.25;
    double doubleTapGap = 0.35;
    bool stopTalkingWatchesEscape = true;
    std::optional<std::int64_t> cheatSheetKeyCode;
    std::set<PauseReason> pausedBecause;

    static constexpr double holdThresholdDefault = 0.3;
    static constexpr double tapMaxDefault = 0.25;

    static ShortcutSettings resolve(const ShortcutState& state, const ShortcutEnvironment& environment);
    /// The defaults resolved in a plain environment.
    static const ShortcutSettings& initial();

    /// The held combination the gesture detector watches; empty while both gestures are off.
    HeldModifiers gestureCombo() const;
    bool holdKeyHeld(std::uint64_t cgFlags) const;
    HeldModifiers gestureHeld(std::uint64_t cgFlags) const;

    bool operator==(const ShortcutSettings&) const = default;
};

std::string_view rawValue(ShortcutSettings::PauseReason reason);
std::optional<ShortcutSettings::PauseReason> pauseReasonFrom(std::string_view raw);

namespace ShortcutRegistry {
/// The actions whose chords are to be registered as system-wide keys now.
std::set<ShortcutAction> liveActions(const ShortcutState& state, const ShortcutEnvironment& environment);
bool canTurnOff(ShortcutAction action, bool handsAllowed);
bool handsFreeUnreachableByKeys(const ShortcutState& state);
} // namespace ShortcutRegistry

/// The keyboard event tap's state, for a setup checklist.
enum class TapPermission { running, needsAccessibility, needsInputMonitoring, blockedUnknown };
TapPermission tapPermissionStatus(bool tapRunning, bool accessibilityTrusted, bool listenAllowed);
std::optional<std::string> tag(TapPermission permission);

} // namespace tandro::device
