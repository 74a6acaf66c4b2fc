#pragma once

#include "device/shortcuts/shortcut_state.hpp"

#include <optional>
#include <string>

namespace tandro::device {

/// The pill shown until the person has seen the main keys once.
namespace FirstRunHint {
struct Pill {
    enum class Case { keys, needsPermission };
    Case case_;
    std::string text;
    bool operator==(const Pill&) const = default;
};
std::optional<Pill> pill(const ShortcutState& state, bool tapRunning);
} // namespace FirstRunHint

/// The explanation, given once, when the hold key was held while a password field hid the keys.
struct SecureInputNotice {
    bool shown = false;
    /// The text the first time; nothing afterwards.
    std::optional<std::string> holdTried(const ShortcutState& state);
};

} // namespace tandro::device
