#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

/// What the device layer knows an application to be. The tables of the original platform name apps by
/// bundle identifier; on Linux an app is known by its Flatpak id, its desktop-file id ("org.gnome.Terminal"),
/// its executable ("gnome-terminal-server") or its window class, whichever `platform::apps::appId` finds
/// first, so a row names the same app in every one of those forms.
enum class AppLabel {
    terminal,    ///< its input line runs shell commands (command runners too)
    ide,         ///< a code editor that may hold a terminal pane
    hardBlocked, ///< password, sign-in and lock prompts: never touched
    offLimits,   ///< password managers: off-limits unless the owner says otherwise
    comms,       ///< Return or a new line can send a message
    settings,    ///< the desktop's settings
    browser,     ///< Return on a page can submit a form
    fileManager, ///< its keys move files to the Trash or delete them
};

/// One Linux app: every id it may be known by, what the computer-use gate takes it for, and the original
/// platform's bundle id of the same app where the device layer's tables (the call apps, the browser catalog)
/// know it by that. Each form holds its ids separated by single spaces; an id that is more than one form
/// (a Flatpak's desktop file, an executable that is also its window class) is listed once. An id ending in
/// "*" names a family by the text before it ("pinentry-*"). Ids compare ignoring letter case.
struct LinuxApp {
    std::optional<AppLabel> label;
    std::string_view flatpak{};
    std::string_view desktop{};
    std::string_view executable{};
    std::string_view windowClass{};
    std::string_view bundleId{}; ///< empty when no table names the app

    /// Every id of every form, in the order of the fields.
    std::vector<std::string_view> ids() const;
    bool matches(std::string_view id) const;
};

/// An id form matches an id: equal ignoring case or, for a form ending in "*", the id starts with the rest
/// of it (ignoring case) and goes on beyond it.
bool idFormMatches(std::string_view form, std::string_view id);

/// Every row, in table order. The one list of Linux apps: add rows and forms here, never a second table.
std::span<const LinuxApp> linuxApps();

/// The row that knows an id in any of its forms; none for an empty or unknown id.
const LinuxApp* linuxAppFor(std::string_view id);

/// Every id form of the rows of one label, in table order.
std::vector<std::string> linuxAppIds(AppLabel label);

/// The bundle id a Linux app id stands for; none for an id the table does not know or names by no bundle id.
std::optional<std::string_view> bundleIdFor(std::string_view linuxId);

} // namespace tandro::device
