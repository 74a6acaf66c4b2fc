#pragma once

#include "platform/apps/app_identity.hpp"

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

/// The address of the system's keyboard settings, where the desktop's own shortcuts are changed.
inline constexpr std::string_view keyboardSettingsAddress =
    "x-apple.systempreferences:com.apple.Keyboard-Settings.extension";

/// The desktop-entry id of the session's desktop's own keyboard shortcuts panel (`XDG_CURRENT_DESKTOP`, a
/// colon-separated list): GNOME Settings' keyboard panel, KDE's shortcuts settings; none for other desktops.
std::optional<std::string> keyboardPanelEntry(std::string_view currentDesktop);
/// That panel, found by its desktop entry in the XDG application folders, where it is installed and its
/// program is there to run. Blocking (file reads).
std::optional<apps::InstalledApp> keyboardPanel();

/// The GNOME Settings panel of an address: notifications, the microphone (sound), contacts and calendars
/// (online accounts), local network, accessibility (universal access), and screen capture (privacy); none for
/// the rest (full disk access, automation) and for any other text.
std::optional<std::string> controlCenterPanel(std::string_view address);

/// Runs `program <panel>` (found on PATH) as its own process, with the panel as a separate argument; opens
/// only while the program is installed. The keyboard settings are the desktop's own panel (`keyboardPanel`),
/// started by `launcher` from its desktop entry. Blocking (file reads).
std::unique_ptr<SystemSettingsOpener>
makeControlCenterOpener(std::string program = "gnome-control-center",
                        std::shared_ptr<apps::AppLauncher> launcher = apps::makeGioAppLauncher());

} // namespace tandro::platform
