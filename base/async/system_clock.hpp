#pragma once

#include "base/async/clock.hpp"

namespace tandro::rt {

/// The system's clock, whatever a test installed: for waits on something outside the process that keeps
/// real time (a library's own time-outs).
Clock& systemClock();

} // namespace tandro::rt
