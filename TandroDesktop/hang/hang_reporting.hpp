#pragma once

#include "TandroDesktop/hang/hang_recovery.hpp"
#include "TandroDesktop/hang/hang_watch.hpp"

#include <memory>
#include <string>

namespace tandro {

class CrashReporting;
namespace log {
class Logger;
}

/// What the watch's reports do: log each event (category "hangs"); while crash reporting is on, a stuck
/// main thread is captured as a fatal message and a recovery as an "app.hang" breadcrumb; a stuck thread is
/// offered a restart, which first sends the queued reports for at most 2 seconds.
struct HangReporting {
    static std::function<void(HangWatch::Event)>
    handler(const std::string& appName, std::shared_ptr<CrashReporting> crash, const log::Logger& logger,
            std::shared_ptr<std::weak_ptr<HangWatch>> watch, HangRecovery::Hooks hooks);

    /// Starts the one watch of the process with the standard limits, unless a debugger is attached (then
    /// none).
    static std::shared_ptr<HangWatch> start(const std::string& appName, std::shared_ptr<CrashReporting> crash,
                                            const log::Logger& logger, HangWatch::Post main,
                                            HangRecovery::Hooks hooks);
};

} // namespace tandro
