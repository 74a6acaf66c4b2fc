#pragma once

#include "base/async/time.hpp"

namespace tandro::ui {

// The runtime's time: integer nanoseconds; wall time for dates, monotonic instants for waits.
using Duration = rt::Duration;
using WallTime = rt::WallTime;
using Instant = rt::Instant;

} // namespace tandro::ui
