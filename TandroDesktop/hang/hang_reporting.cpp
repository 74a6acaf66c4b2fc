/*
 * Ties the hang watch to the log, the crash reports and the restart offer. start builds the
 * handler before the watch exists, so the two share a box that is filled in between; the handler
 * looks into it when a stuck event arrives.
 */
#include "TandroDesktop/hang/hang_reporting.hpp"

#include "TandroDesktop/crash/crash_reporting.hpp"
#include "base/log/logger.hpp"

#include <cmath>

namespace tandro {

std::function<void(HangWatch::Event)> HangReporting::handler(const std::string& appName,
                                                             std::shared_ptr<CrashReporting> crash,
                                                             const log::Logger& logger,
                                                             std::shared_ptr<std::weak_ptr<HangWatch>> box,
                                                             HangRecovery::Hooks hooks) {
    // The logger is captured by copy, so the handler does not depend on the caller's reference
    // after start returns.
    return [appName, crash, logger, box, hooks](HangWatch::Event event) {
        // Read once for each event, so the flush before a restart follows the same decision as the
        // capture.
        const bool reporting = crash && crash->reporting();
        switch (event.kind) {
        // A stall is seen at the limit and reported with its length when it ends.
        case HangWatch::Event::Kind::hang:
            logger.notice("main thread silent for %.1f s so far", event.seconds);
            break;
        case HangWatch::Event::Kind::stuck: {
            logger.fault("main thread stuck for %.1f s; offering a restart", event.seconds);
            if (reporting)
                crash->captureMessage("Main thread stuck; restart offered", "fatal");
            // Holds the watch alive while offer blocks on it; if the watch has gone, no restart is
            // offered. The box is weak so that a watch holding this handler does not keep itself
            // alive.
            if (auto watch = box->lock())
                HangRecovery::offer(
                    appName, *watch,
                    [crash, reporting] {
                        // The relaunch ends the process abruptly, so reports still queued have to
                        // go out here.
                        if (reporting)
                            crash->flush(std::chrono::seconds(2));
                    },
                    hooks);
            break;
        }
        case HangWatch::Event::Kind::recovered:
            logger.error("main thread was silent for %.1f s", event.seconds);
            if (reporting) {
                Breadcrumb b;
                b.level = "warning";
                b.category = "app.hang";
                // Fractions of a millisecond are cut off, not rounded: 2.3456 s is stored as 2345.
                b.data["ms"] = static_cast<std::int64_t>(std::trunc(event.seconds * 1000));
                crash->addBreadcrumb(b);
            }
            break;
        }
    };
}

std::shared_ptr<HangWatch> HangReporting::start(const std::string& appName,
                                                std::shared_ptr<CrashReporting> crash,
                                                const log::Logger& logger, HangWatch::Post main,
                                                HangRecovery::Hooks hooks) {
    // A breakpoint halts the main thread just as a hang does. Callers must expect a null watch
    // here.
    if (HangWatch::debuggerAttached())
        return nullptr;
    auto box = std::make_shared<std::weak_ptr<HangWatch>>();
    auto watch = HangWatch::make(HangWatch::Limits{}, std::move(main),
                                 handler(appName, std::move(crash), logger, box, std::move(hooks)));
    *box = watch;
    // Started only after the box is filled: a stuck event handled earlier would find it empty and
    // offer nothing.
    watch->start();
    return watch;
}

} // namespace tandro
