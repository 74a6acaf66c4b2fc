#include "platform/permissions/settings_opener.hpp"

#include "base/error.hpp"
#include "platform/hotkey/desktop_shortcuts.hpp"
#include "platform/process/program_start.hpp"

#include <gio/gdesktopappinfo.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace tandro::platform {

namespace {

constexpr std::string_view kScheme = "x-apple.systempreferences:";

struct PanelOf {
    std::string_view address;
    std::string_view panel;
};

// The addresses are exact: anything else has no panel.
constexpr std::array<PanelOf, 7> kPanels{{
    {"com.apple.Notifications-Settings.extension", "notifications"},
    {"com.apple.preference.security?Privacy_Microphone", "sound"},
    {"com.apple.preference.security?Privacy_Contacts", "online-accounts"},
    {"com.apple.preference.security?Privacy_Calendars", "online-accounts"},
    {"com.apple.preference.security?Privacy_LocalNetwork", "network"},
    {"com.apple.preference.security?Privacy_Accessibility", "universal-access"},
    {"com.apple.preference.security?Privacy_ScreenCapture", "privacy"},
}};

bool onPath(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
}

// Whether the program a desktop entry runs is there (an entry left behind by a removed program is no panel).
bool runs(const apps::InstalledApp& app) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(app.file.c_str());
    if (!info)
        return false;
    const char* program = g_app_info_get_executable(G_APP_INFO(info));
    gchar* found = program && *program ? g_find_program_in_path(program) : nullptr;
    const bool there = found != nullptr;
    g_free(found);
    g_object_unref(info);
    return there;
}

class ControlCenterOpener final : public SystemSettingsOpener {
public:
    ControlCenterOpener(std::string program, std::shared_ptr<apps::AppLauncher> launcher)
        : program_(std::move(program)), launcher_(std::move(launcher)) {}

    bool canOpen(const std::string& address) const override {
        if (address == keyboardSettingsAddress)
            return keyboardPanel().has_value();
        return controlCenterPanel(address).has_value() && onPath(program_);
    }

    void open(const std::string& address) override {
        if (address == keyboardSettingsAddress) {
            // Started from its desktop entry as the desktop's launcher would, never through a shell.
            if (const auto panel = keyboardPanel(); panel && launcher_) {
                try {
                    launcher_->launch(*panel, true);
                } catch (const Error&) {
                    // Nothing more to do than the desktop did: the panel did not start.
                }
            }
            return;
        }
        const auto panel = controlCenterPanel(address);
        if (!panel || !onPath(program_))
            return;
        // The panel is one of the fixed names above, passed as its own argument. The settings program lives
        // on its own, in a session of its own; only its exit is collected.
        try {
            reapWhenEnded(startProgram(program_, {*panel},
                                       {.lookup = ProgramLookup::path, .group = ProgramGroup::ownSession}));
        } catch (const Error&) {
            // It did not start: there is nothing more to do.
        }
    }

private:
    std::string program_;
    std::shared_ptr<apps::AppLauncher> launcher_;
};

} // namespace

std::optional<std::string> controlCenterPanel(std::string_view address) {
    if (!address.starts_with(kScheme))
        return std::nullopt;
    address.remove_prefix(kScheme.size());
    for (const auto& entry : kPanels)
        if (entry.address == address)
            return std::string(entry.panel);
    return std::nullopt;
}

std::optional<std::string> keyboardPanelEntry(std::string_view currentDesktop) {
    if (hotkey::gnomeShortcutsApply(currentDesktop))
        return "gnome-keyboard-panel";
    for (std::string_view rest = currentDesktop; !rest.empty();) {
        const auto colon = rest.find(':');
        if (rest.substr(0, colon) == "KDE")
            return "kcm_keys";
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return std::nullopt;
}

std::optional<apps::InstalledApp> keyboardPanel() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const auto entry = keyboardPanelEntry(desktop ? desktop : "");
    if (!entry)
        return std::nullopt;
    auto app = apps::installedApp(*entry);
    if (!app || !runs(*app))
        return std::nullopt;
    return app;
}

std::unique_ptr<SystemSettingsOpener> makeControlCenterOpener(std::string program,
                                                              std::shared_ptr<apps::AppLauncher> launcher) {
    return std::make_unique<ControlCenterOpener>(std::move(program), std::move(launcher));
}

} // namespace tandro::platform
