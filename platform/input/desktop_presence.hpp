#pragma once

#include <memory>
#include <string>

namespace tandro::platform::input {

/// Whether the owner is at the desktop. Every read is fresh and quick; a failure reads as the safe answer.
class DesktopPresence {
public:
    virtual ~DesktopPresence() = default;
    /// Seconds since the last input of any device; 0 when it cannot be read (the owner counts as present).
    virtual double secondsSinceInput() = 0;
    /// The session's screen is locked (logind's LockedHint); false when logind cannot be asked.
    virtual bool screenLocked() = 0;
    /// Some program holds the keyboard (a password prompt's grab), found by trying to grab it: an
    /// approximation of secure keyboard entry.
    virtual bool secureInput() = 0;
};

/// MIT-SCREEN-SAVER idle time and a keyboard-grab probe on `display` (empty: $DISPLAY), logind on the system
/// bus.
std::unique_ptr<DesktopPresence> makeLinuxDesktopPresence(std::string display = {});

} // namespace tandro::platform::input
