#pragma once

#include "platform/apps/app_identity.hpp"
#include "platform/process/command_runner.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::device {

class ComputerAX;
class RunningApps;

/// What the engine does on the desktop without moving the pointer: find and open an installed application,
/// run a script or a Shortcut (this desktop has neither runner, so those runs fail with the launch error),
/// and summarise the front window as text. Callers have passed the gate already; only the summary refuses
/// blocked apps and this program itself. Blocking; call it off the main queue.
class ComputerStructured {
public:
    static constexpr double scriptTimeout = 45;
    static constexpr double shortcutTimeout = 90;
    static constexpr const char* osascript = "/usr/bin/osascript";
    static constexpr const char* shortcuts = "/usr/bin/shortcuts";

    struct Parts {
        std::shared_ptr<platform::CommandRunner> runner;
        std::shared_ptr<platform::apps::AppLauncher> launcher;
        std::shared_ptr<ComputerAX> ax;
        std::shared_ptr<RunningApps> apps;
        std::int32_t ownPid = 0;
    };
    explicit ComputerStructured(Parts parts);

    /// The XDG application folders (platform::apps::applicationFolders), read at every call.
    static std::vector<std::filesystem::path> appFolders();
    /// The desktop file of an installed application by id or name: an id (a "." and no space) first, then
    /// "<name>.desktop" exactly, then ignoring case, folder by folder. None for a name holding "/", "..",
    /// or NUL: it is never a path.
    static std::optional<std::filesystem::path> appURL(std::string_view name);
    /// Launches the application of a desktop file; throws the launcher's error.
    void openApp(const std::filesystem::path& app, bool activate);
    /// The script's standard output, trimmed. Throws what the run throws.
    std::string runScript(const std::string& source, bool javascript);
    std::string runShortcut(const std::string& name, const std::optional<std::string>& input);
    /// Throws DeviceDataError when there is no front app, it is this program, or it is blocked.
    std::string frontWindow(const std::vector<std::string>& offLimits);

    /// The scripts' private folder: "<name>Hands" under $XDG_RUNTIME_DIR, mode 0700 and owned by this user
    /// (made when missing); none when it cannot be made or is not private.
    static std::optional<std::filesystem::path> workingFolder();
    /// Writes a new file there (O_EXCL, O_NOFOLLOW, mode 0600) named by a fresh UUID with `extension`.
    /// Throws DeviceDataError when it cannot.
    static std::filesystem::path writeNew(const std::string& extension, std::string_view contents);

private:
    Parts parts_;
};

} // namespace tandro::device
