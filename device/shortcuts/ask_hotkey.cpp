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
    registered_ = chord_ && chord_->fitsUnsigned32() &&
                  hotkey_->grab(platform::hotkey::StoredKey{chord_->keyCode, chord_->modifiers.rawValue});
    if (registered_)
        label_ = chord_->symbols();
    else
        label_.reset();
    return registered_;
}

bool AskHotkey::useShortcut(std::optional<KeyChord> chord) {
    unregister();
    chord_ = chord;
    if (!chord_ || paused_)
        return true;
    return registerChord();
}

void AskHotkey::pauseShortcut() {
    paused_ = true;
    unregister();
}

bool AskHotkey::resumeShortcut() {
    paused_ = false;
    if (!chord_ || registered_)
        return true;
    return registerChord();
}

} // namespace tandro::device
