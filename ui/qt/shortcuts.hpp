#pragma once

#include <QKeySequence>

#include <optional>

#include "ui/core/shortcut.hpp"

namespace tandro::ui::qt {

// The desktop's key sequence for a shortcut as views name it: command becomes Ctrl, control becomes Super,
// option Alt and shift Shift; "delete" is Backspace. Nothing for a key name this desktop has no key for.
std::optional<QKeySequence> keySequence(const KeyboardShortcut& shortcut);

} // namespace tandro::ui::qt
