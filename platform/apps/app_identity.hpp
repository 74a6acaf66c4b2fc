#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which application a process or a window is, and the applications installed on this desktop. The device
// layer's tables call an application's id its "bundle id"; on Linux it is the id the desktop knows it by.
namespace tandro::platform::apps {

/// What is known of a process for naming its application.
struct AppFacts {
    std::optional<std::string> flatpakId{};
    /// The desktop-file id its systemd scope names ("app-gnome-org.gnome.Terminal-1234.scope").
    std::optional<std::string> scopeId{};
    /// The class of its window (WM_CLASS), as the window gives it.
    std::optional<std::string> windowClass{};
    std::optional<std::string> executable{};
    bool operator==(const AppFacts&) const = default;
};

/// The one rule: the Flatpak id, else the desktop-file id (from the systemd scope, else a desktop file named
/// like the window class), else the executable's name, else the window class lower-cased. `installed` says
/// whether a desktop file of that id exists and gives its id as the file spells it.
std::optional<std::string>
appId(const AppFacts& facts, const std::function<std::optional<std::string>(std::string_view)>& installed);
/// The desktop-file id a cgroup file's scope names: "app-<launcher>-<id>-<n>.scope" or "app-<id>-<n>.scope";
/// none for Flatpak scopes (their id comes from `flatpakId`) and for other units.
std::optional<std::string> scopeDesktopId(std::string_view cgroup);
/// The application of a running process, from /proc and the installed desktop files. Blocking (file reads).
std::optional<std::string> appIdOf(std::int32_t pid, const std::optional<std::string>& windowClass);

/// The XDG application folders, most important first: $XDG_DATA_HOME/applications, each of $XDG_DATA_DIRS
/// (with the Flatpak exports added when missing), each followed by "applications".
std::vector<std::filesystem::path> applicationFolders();

/// One installed application: a desktop file that may be shown and launched.
struct InstalledApp {
    /// The desktop-file id without ".desktop" ("org.gnome.TextEditor").
    std::string id;
    std::string name;
    std::filesystem::path file;
    bool operator==(const InstalledApp&) const = default;
};

/// The application a desktop file describes (read with GIO); none for a file that is no launchable
/// application or is hidden.
std::optional<InstalledApp> readDesktopFile(const std::filesystem::path& file);
/// The installed application of a desktop-file id, searched in `applicationFolders()` (ids with "-" for
/// subfolders, as the desktop entry rules form them, are not searched: an id names one file).
std::optional<InstalledApp> installedApp(std::string_view id);

/// Starts applications. Blocking; throws Error with the desktop's reason when it cannot.
class AppLauncher {
public:
    virtual ~AppLauncher() = default;
    /// Launches the application. `activate` asks for it to come to the front; the desktop decides whether
    /// it does, so a launch never promises to stay behind.
    virtual void launch(const InstalledApp& app, bool activate) = 0;
};

/// GIO's launcher of desktop entries, each in a session of its own (gio_launch.hpp).
std::shared_ptr<AppLauncher> makeGioAppLauncher();

} // namespace tandro::platform::apps
