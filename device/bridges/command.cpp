/*
 * Runs a command away from the main thread and turns its outcome into the output text or a
 * DeviceDataError. `output` is the asynchronous way in and hands the blocking `run` to OffMain;
 * the permission query takes the same route.
 */
#include "device/bridges/command.hpp"

#include "base/text/trim.hpp"
#include "base/text/utf8.hpp"
#include "core/off_main.hpp"
#include "device/device_data_error.hpp"

namespace tandro::device {

std::string Command::run(platform::CommandRunner& runner, const std::string& executable,
                         const std::vector<std::string>& arguments, double timeout) {
    if (!OffMain::allowed("run(_:_:timeout:)"))
        throw DeviceDataError("That can't run on the main thread.");
    platform::CommandOutcome outcome = runner.run(executable, arguments, timeout);
    // Tested before the status, so a run that timed out gets this message whatever status it
    // carries.
    if (outcome.ending == platform::CommandOutcome::Ending::timedOut)
        throw DeviceDataError("That took too long on the Mac.");
    // Output that is not well-formed UTF-8 becomes an empty string, although the command
    // succeeded.
    if (outcome.status == 0)
        return text::isWellFormedUtf8(outcome.out) ? std::move(outcome.out) : std::string();
    // The command's own error text is preferred; when it is blank or malformed, the message gives
    // the status instead, as in "The Mac command failed (2)."
    std::string err = text::isWellFormedUtf8(outcome.err) ? text::trimWhitespaceAndNewlines(outcome.err) : "";
    if (!err.empty())
        throw DeviceDataError(std::move(err));
    throw DeviceDataError("The Mac command failed (" + std::to_string(outcome.status) + ").");
}

rt::Task<std::string> Command::output(std::shared_ptr<OffMain> offMain,
                                      std::shared_ptr<platform::CommandRunner> runner, std::string executable,
                                      std::vector<std::string> arguments, double timeout) {
    // Copied first, because `executable` is moved into the closure below.
    std::string label = executable;
    // The outer limit is five seconds longer, 35 for a timeout of 30, which gives the runner time
    // to report its own timeout first. The closure holds its own share of the runner and so keeps
    // it alive while it runs.
    auto running = offMain->run(std::move(label), timeout + 5,
                                [runner, executable = std::move(executable), arguments = std::move(arguments),
                                 timeout] { return Command::run(*runner, executable, arguments, timeout); });
    co_return co_await std::move(running);
}

std::optional<bool> AutomationPermission::determine(const std::string&) {
    if (!OffMain::allowed("determine(bundleID:)"))
        return std::nullopt;
    return std::nullopt;
}

rt::Task<std::optional<bool>> AutomationPermission::status(std::shared_ptr<OffMain> offMain,
                                                           std::string bundleID, double timeout) {
    // The await has to stay inside the try block for the timeout to be caught and become no
    // answer; other exceptions reach the caller.
    try {
        auto asking = offMain->run("automation " + bundleID, timeout,
                                   [bundleID] { return AutomationPermission::determine(bundleID); });
        co_return co_await std::move(asking);
    } catch (const OffMain::TimedOut&) {
        co_return std::nullopt;
    }
}

} // namespace tandro::device
