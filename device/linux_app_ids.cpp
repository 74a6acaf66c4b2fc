#include "device/linux_app_ids.hpp"

#include "base/text/unicode.hpp"

#include <algorithm>
#include <array>

namespace tandro::device {

namespace {

using enum AppLabel;

constexpr std::array kRows = std::to_array<LinuxApp>({
    // Terminals.
    {terminal, {}, "org.gnome.Terminal", "gnome-terminal-server gnome-terminal"},
    {terminal, "org.kde.konsole", {}, "konsole"},
    {terminal, {}, {}, "kitty"},
    {terminal, {}, "debian-xterm debian-uxterm", "xterm uxterm"},
    {terminal, {}, {}, "xfce4-terminal"},
    {terminal, "com.gexperts.Tilix", {}, "tilix"},
    {terminal, {}, "org.codeberg.dnkl.foot org.codeberg.dnkl.footclient", "foot footclient"},
    {terminal, "org.gnome.Console", {}, "kgx"},
    {terminal, {}, "org.alacritty.Alacritty", "alacritty"},
    // Command runners: what is typed on their line runs as a command.
    {terminal, {}, "org.kde.krunner", "krunner"},
    {terminal, {}, {}, "xfce4-appfinder"},
    {terminal, {}, {}, "rofi"},
    {terminal, {}, {}, "dmenu"},
    {terminal, {}, {}, "gmrun"},

    // Code editors with a terminal pane.
    {ide, "com.visualstudio.code", "code-url-handler", "code"},
    {ide, "com.visualstudio.code-oss", {}, "code-oss"},
    {ide, "com.vscodium.codium", {}, "codium"},
    {ide, {}, {}, {}, "jetbrains-idea jetbrains-idea-ce"},
    {ide, {}, {}, {}, "jetbrains-pycharm jetbrains-pycharm-ce"},
    {ide, {}, {}, {}, "jetbrains-webstorm"},
    {ide, {}, {}, {}, "jetbrains-goland"},
    {ide, {}, {}, {}, "jetbrains-studio"},

    // Prompts for passwords and sign-in, the keyrings, and what draws the lock screen.
    {hardBlocked, {}, {}, "polkit-gnome-authentication-agent-1"},
    {hardBlocked, {}, "org.kde.polkit-kde-authentication-agent-1", "polkit-kde-authentication-agent-1"},
    {hardBlocked, {}, {}, "polkit-mate-authentication-agent-1"},
    {hardBlocked, {}, {}, "lxpolkit"},
    {hardBlocked, {}, {}, "xfce-polkit"},
    {hardBlocked, {}, {}, "gcr-prompter"},
    {hardBlocked, {}, {}, "pinentry pinentry-*"},
    {hardBlocked, "org.gnome.seahorse.Application", {}, "seahorse"},
    {hardBlocked, {}, {}, "kwalletd5 kwalletd6"},
    {hardBlocked, {}, "org.kde.kwalletmanager5 org.kde.kwalletmanager", "kwalletmanager5 kwalletmanager"},
    {hardBlocked, {}, {}, "xscreensaver"},
    {hardBlocked, {}, {}, "light-locker"},
    {hardBlocked, {}, {}, "kscreenlocker_greet"},
    // GNOME draws its lock screen and its prompts in the shell itself.
    {hardBlocked, {}, {}, "gnome-shell"},

    // Password managers.
    {offLimits, "org.keepassxc.KeePassXC", {}, "keepassxc"},
    {offLimits, {}, {}, "1password"},

    // Mail and messaging. Slack and Teams are call apps too.
    {comms, "org.mozilla.Thunderbird", {}, "thunderbird"},
    {comms, "org.gnome.Evolution", {}, "evolution"},
    {comms, "org.gnome.Geary", {}, "geary"},
    {comms, {}, "org.kde.kmail2", "kmail"},
    {comms, "com.slack.Slack", {}, "slack", {}, "com.tinyspeck.slackmacgap"},
    {comms, "com.github.IsmaelMartinez.teams_for_linux", {}, "teams-for-linux", {}, "com.microsoft.teams2"},
    {comms, "com.discordapp.Discord", {}, "discord"},
    {comms, "org.signal.Signal", {}, "signal-desktop", "signal"},
    {comms, "org.telegram.desktop", {}, "telegram-desktop"},
    {comms, {}, {}, "pidgin"},
    {comms, "io.github.Hexchat", {}, "hexchat"},

    // Call apps the gate has no label for.
    {std::nullopt, "us.zoom.Zoom", {}, "zoom", {}, "us.zoom.xos"},

    // The desktop's settings.
    {settings, {}, "org.gnome.Settings", "gnome-control-center"},
    {settings, {}, "org.kde.systemsettings", "systemsettings"},
    {settings, {}, {}, "xfce4-settings-manager"},
    {settings, {}, {}, "cinnamon-settings"},
    {settings, {}, {}, "mate-control-center"},

    // Browsers. "chrome" is Google Chrome's executable.
    {browser, "org.mozilla.firefox", {}, "firefox firefox-esr", {}, "org.mozilla.firefox"},
    {browser, "org.chromium.Chromium", {}, "chromium chromium-browser", {}, "org.chromium.Chromium"},
    {browser, "com.google.Chrome", {}, "google-chrome google-chrome-stable chrome", {}, "com.google.Chrome"},
    {browser, {}, {}, "google-chrome-beta", {}, "com.google.Chrome.beta"},
    {browser, {}, {}, "google-chrome-unstable", {}, "com.google.Chrome.dev"},
    {browser, "com.microsoft.Edge", {}, "microsoft-edge microsoft-edge-stable", {}, "com.microsoft.edgemac"},
    {browser, {}, {}, "microsoft-edge-beta", {}, "com.microsoft.edgemac.Beta"},
    {browser, {}, {}, "microsoft-edge-dev", {}, "com.microsoft.edgemac.Dev"},
    {browser, "com.brave.Browser", {}, "brave-browser", {}, "com.brave.Browser"},
    {browser, {}, {}, "brave-browser-beta", {}, "com.brave.Browser.beta"},
    {browser, {}, {}, "brave-browser-nightly", {}, "com.brave.Browser.nightly"},
    {browser, "com.vivaldi.Vivaldi", {}, "vivaldi-stable vivaldi", {}, "com.vivaldi.Vivaldi"},
    {browser, "com.opera.Opera", {}, "opera", {}, "com.operasoftware.Opera"},
    {browser, "org.gnome.Epiphany", {}, "epiphany"},
    {browser, {}, "org.kde.falkon", "falkon"},

    // File managers.
    {fileManager, {}, "org.gnome.Nautilus", "nautilus"},
    {fileManager, {}, "org.kde.dolphin", "dolphin"},
    {fileManager, {}, {}, "thunar"},
    {fileManager, {}, {}, "nemo"},
    {fileManager, {}, {}, "caja"},
    {fileManager, {}, {}, "pcmanfm pcmanfm-qt"},
});

void split(std::string_view list, std::vector<std::string_view>& out) {
    while (!list.empty()) {
        const auto space = list.find(' ');
        out.push_back(list.substr(0, space));
        if (space == std::string_view::npos)
            break;
        list.remove_prefix(space + 1);
    }
}

} // namespace

std::vector<std::string_view> LinuxApp::ids() const {
    std::vector<std::string_view> out;
    for (const auto form : {flatpak, desktop, executable, windowClass})
        split(form, out);
    return out;
}

bool LinuxApp::matches(std::string_view id) const {
    const auto all = ids();
    return std::any_of(all.begin(), all.end(),
                       [&](std::string_view form) { return idFormMatches(form, id); });
}

bool idFormMatches(std::string_view form, std::string_view id) {
    if (id.empty())
        return false;
    if (form.ends_with('*')) {
        form.remove_suffix(1);
        return id.size() > form.size() && text::equalsCaseInsensitive(id.substr(0, form.size()), form);
    }
    return text::equalsCaseInsensitive(form, id);
}

std::span<const LinuxApp> linuxApps() {
    return kRows;
}

const LinuxApp* linuxAppFor(std::string_view id) {
    for (const auto& row : kRows)
        if (row.matches(id))
            return &row;
    return nullptr;
}

std::vector<std::string> linuxAppIds(AppLabel label) {
    std::vector<std::string> out;
    for (const auto& row : kRows)
        if (row.label == label)
            for (const auto id : row.ids())
                out.emplace_back(id);
    return out;
}

std::optional<std::string_view> bundleIdFor(std::string_view linuxId) {
    if (const auto* row = linuxAppFor(linuxId); row && !row->bundleId.empty())
        return row->bundleId;
    return std::nullopt;
}

} // namespace tandro::device
