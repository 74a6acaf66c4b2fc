/*
 * Keeps the wanted Ask chord apart from what the desktop has actually granted. The chord survives
 * a pause and a refused grab, while the flag and the label describe the current registration
 * alone. Taking a new chord first releases the old one, and a paused object just records the chord
 * until it is resumed.
 */
#include "device/shortcuts/ask_hotkey.hpp"

namespace tandro::device {

AskHotkey::AskHotkey(std::shared_ptr<platform::hotkey::GlobalHotkey> hotkey) : hotkey_(std::move(hotkey)) {}

void AskHotkey::unregister() {
    if (registered_)
        hotkey_->release();
    registered_ = false;
    label_.reset();
}

bool AskHotkey::registerChord() {
    // A chord that does not fit a registration is refused as a failed one, never narrowed.
    const auto& chord = chord_.peek();
    registered_ = chord && chord->fitsUnsigned32() &&
                  hotkey_->grab(platform::hotkey::StoredKey{chord->keyCode, chord->modifiers.rawValue});
    if (registered_)
        label_ = chord->symbols();
    else
        label_.reset();
    return registered_;
}

bool AskHotkey::useShortcut(std::optional<KeyChord> chord) {
    unregister();
    chord_ = chord;
    if (!chord_.peek() || paused_)
        return true;
    return registerChord();
}

void AskHotkey::pauseShortcut() {
    paused_ = true;
    unregister();
}

bool AskHotkey::resumeShortcut() {
    paused_ = false;
    // With nothing to hold, or after a second resume in a row, there is nothing to grab, and that
    // counts as success.
    if (!chord_.peek() || registered_)
        return true;
    return registerChord();
}

} // namespace tandro::device
