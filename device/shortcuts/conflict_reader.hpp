#pragma once

#include "device/shortcuts/conflict_snapshot.hpp"
#include "platform/hotkey/desktop_shortcuts.hpp"

#include <vector>

namespace tandro::device {

/// Gathers, on demand, the keys this desktop already answers to. Keeps no state and reads the desktop's
/// settings afresh at every call, so a later snapshot sees later changes. Only reads.
namespace ConflictReader {

/// The desktop's shortcuts as system hot keys, then no key equivalents (this desktop has no per-menu keys
/// of the person's own) and no installed applications (their keys cannot be read here); `handsAllowed`
/// false, every other field as in the empty snapshot.
ConflictSnapshot snapshot(platform::hotkey::DesktopShortcutSource& source);

/// Every readable accelerator of every desktop shortcut, in the source's order, named as the desktop names
/// the shortcut; unreadable ones are skipped. They have no identity of the original system's hot keys.
std::vector<SystemHotkey> systemHotkeys(platform::hotkey::DesktopShortcutSource& source);

/// Always empty on this desktop.
std::vector<UserKeyEquivalent> userKeyEquivalents();

} // namespace ConflictReader

} // namespace tandro::device
