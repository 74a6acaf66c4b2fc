#pragma once

#include <chrono>

namespace tandro::ui {

// Integer nanoseconds, as the async runtime counts time.
using Duration = std::chrono::nanoseconds;
using WallTime = std::chrono::sys_time<std::chrono::nanoseconds>;

} // namespace tandro::ui
