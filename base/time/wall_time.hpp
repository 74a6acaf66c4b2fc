#pragma once

#include <chrono>

namespace tandro {

/// An instant on the wall clock, in integer nanoseconds since the Unix epoch (UTC, no leap seconds).
using WallTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

} // namespace tandro
