#pragma once

#include "base/async/time.hpp"

#include <optional>

namespace tandro::voice {

/// When the program's process started, and whether a moment still counts as a cold launch.
namespace LiveProcessClock {
std::optional<rt::WallTime> processStart();
/// The process start when it lies less than `window` seconds before `now`; none otherwise.
std::optional<rt::WallTime> coldLaunchStart(double window, rt::WallTime now);
/// The same for a known start.
std::optional<rt::WallTime> coldLaunchStart(double window, rt::WallTime now,
                                            std::optional<rt::WallTime> start);
} // namespace LiveProcessClock

} // namespace tandro::voice
