#include "TandroVoice/live/live_process_clock.hpp"

#include "platform/live_system/process_start.hpp"

namespace tandro::voice {

std::optional<rt::WallTime> LiveProcessClock::processStart() {
    return platform::processStartTime();
}

std::optional<rt::WallTime> LiveProcessClock::coldLaunchStart(double window, rt::WallTime now) {
    return coldLaunchStart(window, now, processStart());
}

std::optional<rt::WallTime> LiveProcessClock::coldLaunchStart(double window, rt::WallTime now,
                                                              std::optional<rt::WallTime> start) {
    if (!start || !(window > rt::toSecs(now - *start))) {
        return std::nullopt;
    }
    return start;
}

} // namespace tandro::voice
