#pragma once

#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>

#include <optional>

#include "ui/core/shortcut.hpp"

namespace tandro::ui::qt {

// The desktop's key sequence for a shortcut as views name it: command becomes Ctrl, control becomes Super,
// option Alt and shift Shift; "delete" is Backspace. Nothing for a key name this desktop has no key for.
std::optional<QKeySequence> keySequence(const KeyboardShortcut& shortcut);

// The other way: a key the desktop reports, as views name it (Ctrl is command, Enter and Return are
// "return", Shift+Tab is "tab" with shift); nothing for a key without a name here.
std::optional<KeyboardShortcut> shortcutOf(int key, Qt::KeyboardModifiers modifiers);

// Whether a key closes the window it reaches, where that window has a close: Escape alone, or the desktop's
// key to close a window (Ctrl+W).
[[nodiscard]] bool closesWindow(const QKeyEvent& event);

// From now on, for as long as `owner` lives: the key that closes a window closes a box of the program (the
// About box, a question) as Escape does there.
void closeBoxesByTheWindowKey(QObject& owner);

} // namespace tandro::ui::qt
