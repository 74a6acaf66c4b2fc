#pragma once

#include "base/async/time.hpp"

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMessageBox;

namespace tandro {

class HangWatch;

/// The restart offer of a stuck application. The main thread cannot show anything while it is stuck, so the
/// alert is shown by a helper process (this program with "-TandroHangAlert <name>"), which answers through
/// its exit status. A restart starts the program again with its own arguments, passed one by one.
struct HangRecovery {
    /// The launch flag of the helper, and the one that makes a relaunched program wait for the old one.
    static constexpr std::string_view alertFlag = "-TandroHangAlert";
    static constexpr std::string_view relaunchFlag = "-TandroRelaunchAfter";
    /// The helper's flag for a program that did not have the keyboard: the offer shows in front without it,
    /// marked for attention, so that a key meant for another program does not answer it.
    static constexpr std::string_view quietFlag = "-TandroHangAlertQuiet";
    /// The helper's exit status for "Restart".
    static constexpr int restartStatus = 10;

    /// The alert while it is up.
    class Alert {
    public:
        virtual ~Alert() = default;
        /// None while it is up; true for "Restart", false for "Wait" or any other end.
        virtual std::optional<bool> poll() = 0;
        /// Takes it away unanswered.
        virtual void cancel() = 0;
    };

    struct Hooks {
        /// Shows the alert; none when it cannot be shown.
        std::function<std::unique_ptr<Alert>(const std::string& appName)> show;
        /// Waits one slice (a real sleep on the events queue).
        std::function<void(rt::Duration)> wait;
        /// Starts the program again and ends this process.
        std::function<void()> relaunch;
    };

    /// Shows the alert and waits for it in 1-second slices; the alert goes away by itself once the watch
    /// sees the main thread answer. "Restart" runs `beforeRestart`, then the relaunch. Blocks; never call it
    /// on the main thread. Answers whether the relaunch was asked for.
    static bool offer(const std::string& appName, const HangWatch& watch,
                      const std::function<void()>& beforeRestart, const Hooks& hooks);

    /// The helper process as an alert: `program alertFlag appName`, with `quietFlag` when the program did
    /// not have the keyboard.
    static std::unique_ptr<Alert> spawnAlert(const std::string& program, const std::string& appName,
                                             bool hadKeyboard = true);
    static std::vector<std::string> alertArguments(const std::string& program, const std::string& appName,
                                                   bool hadKeyboard);

    /// The helper's own work: shows the alert with a Qt message box, with the keyboard only where the
    /// program had it; answers its exit status.
    static int runAlert(const std::string& appName, bool hadKeyboard = true);
    /// That message box: Restart (the default) and Wait, wide enough for its title.
    static std::unique_ptr<QMessageBox> alertBox(const std::string& appName);

    /// The arguments of the new instance: the program, the relaunch flag with this process's id, then the
    /// old arguments (without a previous relaunch flag).
    static std::vector<std::string> relaunchArguments(const std::string& program,
                                                      const std::vector<std::string>& arguments, pid_t pid);
    /// Starts `arguments[0]` with the arguments (as every program is started: no shell, nothing of this
    /// process's inherited); ends this process with status 0 whether or not that worked.
    [[noreturn]] static void relaunch(const std::vector<std::string>& arguments);

    /// In the new instance: waits until the old process has ended (at most `limit`), at least one second.
    static void waitForPrevious(pid_t pid, rt::Duration limit);

    /// Texts of the alert.
    static std::string header(const std::string& appName);
    static std::string message();
    static std::string restartButton(const std::string& appName);
};

} // namespace tandro
