#pragma once

#include "base/async/task.hpp"
#include "platform/process/command_runner.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro {
class OffMain;
}

namespace tandro::device {

/// The one process runner of the device layer: a child's standard output, or a DeviceDataError a person can
/// read.
namespace Command {

/// Blocking; refused on the main thread ("That can't run on the main thread.", nothing started). The output
/// as UTF-8, unchanged (empty when it is not UTF-8). A time-out is "That took too long on the Mac."; a
/// nonzero exit is the trimmed standard error, or "The Mac command failed (N)." when that is empty. A launch
/// failure is the runner's LaunchError, unchanged.
std::string run(platform::CommandRunner& runner, const std::string& executable,
                const std::vector<std::string>& arguments, double timeout);

/// The same run on the core kit's runner, so that any task may await it; its limit is `timeout` + 5 s.
rt::Task<std::string> output(std::shared_ptr<OffMain> offMain,
                             std::shared_ptr<platform::CommandRunner> runner, std::string executable,
                             std::vector<std::string> arguments, double timeout);

} // namespace Command

/// Whether this program may send Apple Events to an application. This desktop has no Apple Events, so
/// there is never an answer; it never prompts.
namespace AutomationPermission {

std::optional<bool> determine(const std::string& bundleID);
rt::Task<std::optional<bool>> status(std::shared_ptr<OffMain> offMain, std::string bundleID, double timeout);

} // namespace AutomationPermission

} // namespace tandro::device
