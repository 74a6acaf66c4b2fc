#include "device/computer/running_apps.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace tandro::device {

RunningApps::RunningApps(Parts parts) : parts_(std::move(parts)) {
    if (!parts_.appIdOf) {
        parts_.appIdOf = platform::apps::appIdOf;
    }
    if (!parts_.installed) {
        parts_.installed = platform::apps::installedApp;
    }
}

RunningApp RunningApps::describe(std::int32_t pid, const std::optional<std::string>& windowClass,
                                 const std::optional<std::string>& known) {
    RunningApp app{pid, known ? known : parts_.appIdOf(pid, windowClass), std::nullopt};
    if (app.bundleId) {
        if (auto installed = parts_.installed(*app.bundleId)) {
            app.name = installed->name;
        }
    }
    if (!app.name) {
        app.name = windowClass ? windowClass : app.bundleId;
    }
    return app;
}

std::vector<platform::DesktopWindow> RunningApps::windows() {
    return parts_.windows ? parts_.windows->windows() : std::vector<platform::DesktopWindow>{};
}

std::vector<RunningApp> RunningApps::all() {
    std::vector<RunningApp> out;
    for (const auto& w : windows()) {
        if (w.layer != 0 || w.pid <= 0) {
            continue;
        }
        if (std::any_of(out.begin(), out.end(), [&](const RunningApp& a) { return a.pid == w.pid; })) {
            continue;
        }
        out.push_back(describe(w.pid, w.owner, w.appId));
    }
    return out;
}

std::optional<RunningApp> RunningApps::of(std::int32_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    for (const auto& w : windows()) {
        if (w.pid == pid) {
            return describe(pid, w.owner, w.appId);
        }
    }
    if (::kill(pid, 0) != 0 && errno != EPERM) {
        return std::nullopt;
    }
    return describe(pid, std::nullopt, std::nullopt);
}

std::optional<RunningApp> RunningApps::front() {
    if (!parts_.windows) {
        return std::nullopt;
    }
    const auto pid = parts_.windows->activePid();
    if (!pid) {
        return std::nullopt;
    }
    return of(*pid);
}

} // namespace tandro::device
