#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::platform {

/// Opens the desktop's own settings at the place a "x-apple.systempreferences:" address stands for.
class SystemSettingsOpener {
public:
    virtual ~SystemSettingsOpener() = default;
    /// This desktop has a settings page for the address.
    virtual bool canOpen(const std::string& address) const = 0;
    /// Opens it; does nothing for an address it cannot open.
    virtual void open(const std::string& address) = 0;
};

/// The GNOME Settings panel of an address: notifications, the microphone (sound), contacts and calendars
/// (online accounts), local network, accessibility (universal access), and screen capture (privacy); none for
/// the rest (full disk access, automation) and for any other text.
std::optional<std::string> controlCenterPanel(std::string_view address);

/// Runs `program <panel>` (found on PATH) as its own process, with the panel as a separate argument; opens
/// only while the program is installed.
std::unique_ptr<SystemSettingsOpener> makeControlCenterOpener(std::string program = "gnome-control-center");

} // namespace tandro::platform
