#include "platform/permissions/settings_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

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

class ControlCenterOpener final : public SystemSettingsOpener {
public:
    explicit ControlCenterOpener(std::string program) : program_(std::move(program)) {}

    bool canOpen(const std::string& address) const override {
        return controlCenterPanel(address).has_value() && onPath(program_);
    }

    void open(const std::string& address) override {
        const auto panel = controlCenterPanel(address);
        if (!panel || !onPath(program_))
            return;
        // The panel is one of the fixed names above, passed as its own argument: no shell is involved.
        std::vector<std::string> args{program_, *panel};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return;
        // The settings program lives on its own; only its exit is collected.
        std::thread([pid] {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }).detach();
    }

private:
    std::string program_;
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

std::unique_ptr<SystemSettingsOpener> makeControlCenterOpener(std::string program) {
    return std::make_unique<ControlCenterOpener>(std::move(program));
}

} // namespace tandro::platform
