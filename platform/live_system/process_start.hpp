#pragma once

#include "base/async/time.hpp"

#include <optional>
#include <string_view>

namespace tandro::platform {

/// When the current process started (wall clock), from /proc; none when it cannot be read.
std::optional<rt::WallTime> processStartTime();

/// The pieces behind it, for tests: the start time in clock ticks after boot (field 22 of /proc/self/stat)
/// and the boot time in seconds since 1970 (the "btime" line of /proc/stat).
std::optional<long long> startTicksFromStat(std::string_view stat);
std::optional<long long> bootTimeFromStat(std::string_view stat);

} // namespace tandro::platform
