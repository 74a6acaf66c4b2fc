#include "device/linux_app_ids.hpp"

#include "base/text/unicode.hpp"

#include <array>

namespace tandro::device {

namespace {

using enum AppLabel;

constexpr std::array kRows = std::to_array<LinuxAppId>({
    // Terminals.
    {"org.gnome.Terminal", terminal},
    {"gnome-terminal-server", terminal},
    {"org.kde.konsole", terminal},
    {"kitty", terminal},
    {"xterm", terminal},
    {"xfce4-terminal", terminal},
    {"tilix", terminal},
    {"foot", terminal},

    // Code editors with a terminal pane.
    {"code", ide},
    {"code-oss", ide},
    {"codium", ide},
    {"jetbrains-idea", ide},
    {"jetbrains-idea-ce", ide},
    {"jetbrains-pycharm", ide},
    {"jetbrains-pycharm-ce", ide},
    {"jetbrains-webstorm", ide},
    {"jetbrains-goland", ide},
    {"jetbrains-studio", ide},

    // Prompts for passwords and sign-in, and what draws the lock screen.
    {"polkit-gnome-authentication-agent-1", hardBlocked},
    {"org.kde.polkit-kde-authentication-agent-1", hardBlocked},
    {"polkit-kde-authentication-agent-1", hardBlocked},
    {"polkit-mate-authentication-agent-1", hardBlocked},
    {"lxpolkit", hardBlocked},
    {"xfce-polkit", hardBlocked},
    {"gcr-prompter", hardBlocked},
    {"pinentry", hardBlocked},
    {"pinentry-curses", hardBlocked},
    {"pinentry-fltk", hardBlocked},
    {"pinentry-gnome3", hardBlocked},
    {"pinentry-gtk-2", hardBlocked},
    {"pinentry-qt", hardBlocked},
    {"pinentry-tty", hardBlocked},
    {"pinentry-x2go", hardBlocked},
    {"seahorse", hardBlocked},
    {"org.gnome.seahorse.Application", hardBlocked},
    {"xscreensaver", hardBlocked},
    {"light-locker", hardBlocked},
    {"kscreenlocker_greet", hardBlocked},
    // GNOME draws its lock screen and its prompts in the shell itself.
    {"gnome-shell", hardBlocked},

    // Password managers.
    {"org.keepassxc.KeePassXC", offLimits},
    {"keepassxc", offLimits},
    {"1password", offLimits},

    // Mail and messaging. Slack and Teams are call apps too.
    {"thunderbird", comms},
    {"org.mozilla.Thunderbird", comms},
    {"evolution", comms},
    {"org.gnome.Evolution", comms},
    {"org.gnome.Geary", comms},
    {"org.kde.kmail2", comms},
    {"slack", comms, "com.tinyspeck.slackmacgap"},
    {"com.slack.Slack", comms, "com.tinyspeck.slackmacgap"},
    {"teams-for-linux", comms, "com.microsoft.teams2"},
    {"discord", comms},
    {"signal", comms},
    {"telegram-desktop", comms},
    {"pidgin", comms},
    {"hexchat", comms},

    // Call apps the gate has no label for.
    {"zoom", std::nullopt, "us.zoom.xos"},

    // The desktop's settings.
    {"gnome-control-center", settings},
    {"org.gnome.Settings", settings},
    {"systemsettings", settings},
    {"org.kde.systemsettings", settings},
    {"xfce4-settings-manager", settings},
    {"cinnamon-settings", settings},
    {"mate-control-center", settings},

    // Browsers, by package, window class and executable name. "chrome" is Google Chrome's executable.
    {"firefox-esr", browser, "org.mozilla.firefox"},
    {"firefox", browser, "org.mozilla.firefox"},
    {"chromium", browser, "org.chromium.Chromium"},
    {"chromium-browser", browser, "org.chromium.Chromium"},
    {"google-chrome", browser, "com.google.Chrome"},
    {"google-chrome-stable", browser, "com.google.Chrome"},
    {"chrome", browser, "com.google.Chrome"},
    {"google-chrome-beta", browser, "com.google.Chrome.beta"},
    {"google-chrome-unstable", browser, "com.google.Chrome.dev"},
    {"microsoft-edge", browser, "com.microsoft.edgemac"},
    {"microsoft-edge-stable", browser, "com.microsoft.edgemac"},
    {"microsoft-edge-beta", browser, "com.microsoft.edgemac.Beta"},
    {"microsoft-edge-dev", browser, "com.microsoft.edgemac.Dev"},
    {"brave-browser", browser, "com.brave.Browser"},
    {"brave-browser-beta", browser, "com.brave.Browser.beta"},
    {"brave-browser-nightly", browser, "com.brave.Browser.nightly"},
    {"vivaldi-stable", browser, "com.vivaldi.Vivaldi"},
    {"opera", browser, "com.operasoftware.Opera"},
    {"org.gnome.Epiphany", browser},
    {"org.kde.falkon", browser},
});

} // namespace

std::span<const LinuxAppId> linuxAppIds() {
    return kRows;
}

std::vector<std::string> linuxAppIds(AppLabel label) {
    std::vector<std::string> out;
    for (const auto& row : kRows)
        if (row.label == label)
            out.emplace_back(row.id);
    return out;
}

std::optional<std::string_view> bundleIdFor(std::string_view linuxId) {
    for (const auto& row : kRows)
        if (!row.bundleId.empty() && text::equalsCaseInsensitive(row.id, linuxId))
            return row.bundleId;
    return std::nullopt;
}

} // namespace tandro::device
