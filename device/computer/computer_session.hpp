#pragma once

#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "device/computer/computer_geometry.hpp"
#include "device/computer/computer_session_types.hpp"
#include "platform/input/raw_input.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace tandro::platform::input {
class DesktopPresence;
}
namespace tandro::platform::screen {
class Displays;
}

namespace tandro::device {

class ComputerSettings;
class ComputerConsent;

/// Who may operate the desktop and when that stops: idle, or owned by one task. The task begins the session,
/// every tool call proves ownership and keeps it alive, and it ends when the task ends it, after two idle
/// minutes, or when the owner takes the desktop back (the stop switch in drive mode, the host's stop key in
/// background mode). One per process, made by the engine; main-queue work runs on rt::mainQueue().
class ComputerSession : public std::enable_shared_from_this<ComputerSession> {
public:
    struct Parts {
        std::shared_ptr<ComputerSettings> settings;
        std::shared_ptr<ComputerConsent> consent;
        std::shared_ptr<platform::input::RawInputWatch> stopSwitch;
        std::shared_ptr<platform::input::DesktopPresence> presence;
        std::shared_ptr<platform::screen::Displays> displays;
        /// The accessibility health check's complaint, if any (none until that check is wired).
        std::function<std::optional<std::string>()> accessibilityHealth = [] { return std::nullopt; };
        /// The rest of a task's clean-up: the accessibility trees and background elements it used.
        std::function<void(const std::string& taskId)> releaseTask = [](const std::string&) {};
        /// What the terminals' input lines were thought to hold goes stale when a new session starts and when
        /// the owner takes the desktop back (their own typing follows).
        std::function<void()> forgetLines = [] {};
    };

    static std::shared_ptr<ComputerSession> make(Parts parts);

    rt::Task<ComputerGeometry> begin(std::string taskId, std::string goal, ComputerMode mode,
                                     std::optional<ComputerTargetApp> target);
    /// Ends the session when that task owns it; returns after the main-queue part has run.
    rt::Task<void> end(std::string taskId);
    /// Stops the owning task, if any, and remembers why; the hooks follow on the main queue.
    void kill(const std::string& reason);
    /// Throws DeviceDataError unless the task owns a usable session; marks the session active.
    void require(const std::string& taskId);
    std::optional<std::string> stoppedReason(const std::string& taskId);
    /// True the first time an id is used, false ever after.
    bool useApproval(const std::string& approvalId);
    void touch();
    std::optional<std::string> activeTask();
    struct Current {
        ComputerMode mode;
        std::optional<ComputerTargetApp> target;
        bool operator==(const Current&) const = default;
    };
    std::optional<Current> current();
    bool screenLocked();

    void setHooks(ComputerSessionHooks hooks);
    ComputerSessionHooks hooks() const;

    /// The stop switch: one event of the owner's input while a drive session may run.
    platform::input::Disposition handle(const platform::input::RawInput& event);

    static constexpr rt::Duration idleLimit = std::chrono::seconds(120);
    static constexpr rt::Duration idleTick = std::chrono::seconds(15);

private:
    explicit ComputerSession(Parts parts);

    static rt::Task<bool> installSwitch(std::shared_ptr<ComputerSession> self, ComputerMode mode);
    static rt::Task<void> started(std::shared_ptr<ComputerSession> self, ComputerSessionStart start);
    static rt::Task<std::optional<ComputerGeometry>> readGeometry(std::shared_ptr<ComputerSession> self);
    static rt::Task<void> ended(std::shared_ptr<ComputerSession> self, std::string taskId);
    static rt::Task<void> idleLoop(std::weak_ptr<ComputerSession> weak);
    void stopOnMain(const std::string& taskId);
    void cleanUp(const std::string& taskId);
    void giveBack(const std::string& taskId);
    [[noreturn]] void refuse(const std::string& message) const;

    Parts parts_;
    mutable std::mutex hooksMutex_;
    ComputerSessionHooks hooks_;

    std::mutex lock_;
    std::optional<std::string> taskId_;
    rt::Instant lastActivity_;
    std::map<std::string, std::string> stoppedTasks_;
    std::set<std::string> usedApprovals_;
    struct Moved {
        rt::Instant since;
        double distance = 0;
    } moved_;
    rt::Instant beganAt_;
    ComputerMode mode_ = ComputerMode::drive;
    std::optional<ComputerTargetApp> target_;

    // Main queue only.
    bool switchOn_ = false;
    rt::TaskHandle<void> idleTimer_;
};

} // namespace tandro::device
