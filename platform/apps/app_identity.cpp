#include "platform/apps/app_identity.hpp"

#include "base/error.hpp"
#include "platform/apps/gio_launch.hpp"
#include "platform/process/process_info.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <system_error>

namespace tandro::platform::apps {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool plainId(std::string_view id) {
    return !id.empty() && id.find('/') == std::string_view::npos && id.find('\0') == std::string_view::npos &&
           id != "." && id != "..";
}

} // namespace

std::optional<std::string>
appId(const AppFacts& facts, const std::function<std::optional<std::string>(std::string_view)>& installed) {
    if (facts.flatpakId && !facts.flatpakId->empty()) {
        return facts.flatpakId;
    }
    if (facts.scopeId && !facts.scopeId->empty()) {
        if (auto found = installed(*facts.scopeId)) {
            return found;
        }
        return facts.scopeId;
    }
    if (facts.windowClass && !facts.windowClass->empty()) {
        if (auto found = installed(*facts.windowClass)) {
            return found;
        }
        if (auto found = installed(lowered(*facts.windowClass))) {
            return found;
        }
    }
    if (facts.executable && !facts.executable->empty()) {
        return facts.executable;
    }
    if (facts.windowClass && !facts.windowClass->empty()) {
        return lowered(*facts.windowClass);
    }
    return std::nullopt;
}

std::optional<std::string> scopeDesktopId(std::string_view cgroup) {
    // The last path element that is an app scope: "app-<launcher>-<id>-<n>.scope" (systemd's convention for
    // launched applications) or "app-<id>-<n>.scope"; ids are reverse-DNS names, so they hold a dot.
    std::size_t at = 0;
    std::optional<std::string> found;
    while ((at = cgroup.find("app-", at)) != std::string_view::npos) {
        if (at > 0 && cgroup[at - 1] != '/') {
            at += 4;
            continue;
        }
        const std::size_t end = cgroup.find(".scope", at);
        if (end == std::string_view::npos) {
            break;
        }
        std::string_view unit = cgroup.substr(at + 4, end - at - 4);
        at = end;
        if (unit.starts_with("flatpak-")) {
            continue;
        }
        const std::size_t dash = unit.rfind('-');
        if (dash == std::string_view::npos) {
            continue;
        }
        unit = unit.substr(0, dash);
        // A launcher's prefix ("gnome-", "kde-") stands before the id when the rest is a dotted name.
        if (const std::size_t first = unit.find('-');
            first != std::string_view::npos && unit.substr(first + 1).find('.') != std::string_view::npos) {
            unit = unit.substr(first + 1);
        }
        if (unit.empty() || unit.find('.') == std::string_view::npos) {
            continue;
        }
        // systemd escapes characters of unit names as "\xNN".
        std::string id;
        for (std::size_t i = 0; i < unit.size(); ++i) {
            if (unit[i] == '\\' && i + 3 < unit.size() && unit[i + 1] == 'x') {
                const std::string hex(unit.substr(i + 2, 2));
                id += static_cast<char>(std::strtol(hex.c_str(), nullptr, 16));
                i += 3;
            } else {
                id += unit[i];
            }
        }
        found = id;
    }
    return found;
}

std::optional<std::string> appIdOf(std::int32_t pid, const std::optional<std::string>& windowClass) {
    AppFacts facts;
    facts.windowClass = windowClass;
    if (pid > 0) {
        facts.flatpakId = process::flatpakId(pid);
        if (auto cgroup = process::cgroupOf(pid)) {
            facts.scopeId = scopeDesktopId(*cgroup);
        }
        facts.executable = process::executableName(pid);
    }
    return appId(facts, [](std::string_view id) -> std::optional<std::string> {
        if (auto app = installedApp(id)) {
            return app->id;
        }
        return std::nullopt;
    });
}

std::vector<std::filesystem::path> applicationFolders() {
    std::vector<std::filesystem::path> roots;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') {
        roots.emplace_back(dataHome);
    } else if (home && *home == '/') {
        roots.push_back(std::filesystem::path(home) / ".local/share");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::stringstream in(list);
    for (std::string dir; std::getline(in, dir, ':');) {
        if (!dir.empty() && dir.front() == '/') {
            roots.emplace_back(dir);
        }
    }
    // Flatpak's exports, where the session did not add them.
    std::vector<std::filesystem::path> flatpak;
    if (home && *home == '/') {
        flatpak.push_back(std::filesystem::path(home) / ".local/share/flatpak/exports/share");
    }
    flatpak.emplace_back("/var/lib/flatpak/exports/share");
    for (const auto& f : flatpak) {
        if (std::find(roots.begin(), roots.end(), f) == roots.end()) {
            roots.push_back(f);
        }
    }
    std::vector<std::filesystem::path> out;
    for (const auto& root : roots) {
        auto folder = (root / "applications").lexically_normal();
        if (std::find(out.begin(), out.end(), folder) == out.end()) {
            out.push_back(std::move(folder));
        }
    }
    return out;
}

std::optional<InstalledApp> readDesktopFile(const std::filesystem::path& file) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(file.c_str());
    if (!info) {
        return std::nullopt;
    }
    std::optional<InstalledApp> out;
    if (!g_desktop_app_info_get_is_hidden(info)) {
        InstalledApp app;
        app.file = file;
        app.id = file.filename().string();
        if (app.id.ends_with(".desktop")) {
            app.id.resize(app.id.size() - 8);
        }
        const char* name = g_app_info_get_name(G_APP_INFO(info));
        app.name = name && *name ? name : app.id;
        out = std::move(app);
    }
    g_object_unref(info);
    return out;
}

std::optional<InstalledApp> installedApp(std::string_view id) {
    if (!plainId(id)) {
        return std::nullopt;
    }
    const std::string file = std::string(id) + ".desktop";
    for (const auto& folder : applicationFolders()) {
        std::error_code error;
        const auto path = folder / file;
        if (std::filesystem::is_regular_file(path, error)) {
            if (auto app = readDesktopFile(path)) {
                return app;
            }
        }
    }
    return std::nullopt;
}

namespace {

class GioAppLauncher final : public AppLauncher {
public:
    void launch(const InstalledApp& app, bool activate) override {
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(app.file.c_str());
        if (!info) {
            throw Error("There's no app at " + app.file.string() + ".");
        }
        // Without a launch context there is no startup notification, so the window manager is not asked to
        // raise the new window; it may still do so.
        GAppLaunchContext* context = activate ? g_app_launch_context_new() : nullptr;
        GError* error = nullptr;
        const bool ok = launchInOwnSession(G_APP_INFO(info), nullptr, context, &error);
        if (context) {
            g_object_unref(context);
        }
        g_object_unref(info);
        if (!ok) {
            std::string reason = error && error->message ? error->message : "the app didn't start";
            if (error) {
                g_error_free(error);
            }
            throw Error("Couldn't open " + app.name + ": " + reason + ".");
        }
    }
};

} // namespace

std::shared_ptr<AppLauncher> makeGioAppLauncher() {
    return std::make_shared<GioAppLauncher>();
}

} // namespace tandro::platform::apps
