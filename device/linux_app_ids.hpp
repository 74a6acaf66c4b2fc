#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

/// What the device layer knows an application to be. The tables of the original platform name apps by
/// bundle identifier; on Linux an app is known by its desktop id ("org.gnome.Terminal"), its window class or
/// its process name ("gnome-terminal-server"), so a row may name the same app in each of those forms.
enum class AppLabel {
    terminal,    ///< its input line runs shell commands
    ide,         ///< a code editor that may hold a terminal pane
    hardBlocked, ///< password, sign-in and lock prompts: never touched
    offLimits,   ///< password managers: off-limits unless the owner says otherwise
    comms,       ///< Return or a new line can send a message
    settings,    ///< the desktop's settings
    browser,     ///< Return on a page can submit a form
};

/// One Linux app id: what the computer-use gate takes it for, and the original platform's bundle id of the
/// same app where the device layer's tables (the call apps, the browser catalog) know it by that. Ids compare
/// ignoring letter case.
struct LinuxAppId {
    std::string_view id;
    std::optional<AppLabel> label;
    std::string_view bundleId{}; ///< empty when no table names the app
};

/// Every row, in table order. The one list of Linux app ids: add rows here, never a second table.
std::span<const LinuxAppId> linuxAppIds();

/// The ids of one label, in table order.
std::vector<std::string> linuxAppIds(AppLabel label);

/// The bundle id a Linux app id stands for; none for an id the table does not know or names by no bundle id.
std::optional<std::string_view> bundleIdFor(std::string_view linuxId);

} // namespace tandro::device
