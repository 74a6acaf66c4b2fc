#pragma once

#include "platform/apps/app_identity.hpp"
#include "platform/windows/desktop_windows.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::device {

/// A running application with a window, as the engine names it.
struct RunningApp {
    std::int32_t pid = 0;
    /// Its application id (platform/apps): what the gate's lists and the off-limits list hold.
    std::optional<std::string> bundleId;
    /// The name its desktop file gives, else its window class.
    std::optional<std::string> name;
    bool operator==(const RunningApp&) const = default;
};

/// The running applications: the processes with an ordinary (layer 0) window, in front-to-back order of
/// their front windows. Panels, docks and windowless helpers are never listed. Blocking.
class RunningApps {
public:
    struct Parts {
        std::shared_ptr<platform::DesktopWindows> windows;
        /// A process's application id from its window class (platform::apps::appIdOf by default).
        std::function<std::optional<std::string>(std::int32_t, const std::optional<std::string>&)> appIdOf;
        /// The installed application of an id (platform::apps::installedApp by default).
        std::function<std::optional<platform::apps::InstalledApp>(std::string_view)> installed;
    };
    explicit RunningApps(Parts parts);

    std::vector<RunningApp> all();
    /// The process's application, also when it has no window; none for a process that is gone.
    std::optional<RunningApp> of(std::int32_t pid);
    /// The application of the active window.
    std::optional<RunningApp> front();
    /// The window list, front to back.
    std::vector<platform::DesktopWindow> windows();

private:
    RunningApp describe(std::int32_t pid, const std::optional<std::string>& windowClass,
                        const std::optional<std::string>& known);
    Parts parts_;
};

} // namespace tandro::device
