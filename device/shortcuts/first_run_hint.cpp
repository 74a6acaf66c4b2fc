/*
 * Builds two short user-facing texts from the current shortcut state: a hint about the main keys
 * and a one-time notice for password fields. Both skip any action listed in `off`, so neither text
 * offers a shortcut that is switched off.
 */
#include "device/shortcuts/first_run_hint.hpp"

#include "core/kit_brand.hpp"

namespace tandro::device {

std::optional<FirstRunHint::Pill> FirstRunHint::pill(const ShortcutState& state, bool tapRunning) {
    if (state.hintDone || state.off.contains(ShortcutAction::lookTalk)) {
        return std::nullopt;
    }
    const auto holdKey = state.holdKey();
    const std::string key = holdKey.symbols();
    // Checked before the hint is assembled, so the permission text replaces the whole hint instead
    // of being added to it.
    if (holdKey.needsEventTap() && !tapRunning) {
        return Pill{Pill::Case::needsPermission, "Hold " + key + " needs one permission"};
    }
    std::string text = "Hold " + key + " to ask about your screen";
    if (!state.off.contains(ShortcutAction::handsFree) && state.doubleTap.enabled) {
        text += " · " + key + " ×2 to talk hands-free";
    }
    if (!state.off.contains(ShortcutAction::cheatSheet)) {
        if (const auto label = ShortcutLabels::label(ShortcutAction::cheatSheet, state)) {
            text += " · " + *label + " for every shortcut";
        }
    }
    return Pill{Pill::Case::keys, std::move(text)};
}

std::optional<std::string> SecureInputNotice::holdTried(const ShortcutState& state) {
    if (shown) {
        return std::nullopt;
    }
    // Set before the text is built, so the first call uses up the notice even when no hands-free
    // chord can be added.
    shown = true;
    std::string text = "A password field is active, so " + KitBrand::current().name + " can’t see the keys.";
    if (!state.off.contains(ShortcutAction::handsFree)) {
        if (const auto chord = state.chordFor(ShortcutAction::handsFree)) {
            text += " " + chord->symbols() + " still works.";
        }
    }
    return text;
}

} // namespace tandro::device
