#pragma once

#include "base/async/time.hpp"

#include <atomic>

namespace tandro::rt {

/// The source of time. The application uses the system clock; the test world installs a virtual one.
class Clock {
public:
    virtual ~Clock() = default;

    /// Monotonic reading for waits (CLOCK_BOOTTIME on Linux: it counts through system sleep).
    virtual Instant now() = 0;
    /// Wall reading for dates.
    virtual WallTime wall() = 0;

    /// Blocks the calling thread until *flag is true (when given) or the deadline has passed; returns the
    /// flag's value. Whoever sets a flag that a thread may be parked on calls unpark() afterwards.
    virtual bool park(const std::atomic<bool>* flag, Instant deadline) = 0;
    virtual void unpark() = 0;

    /// True for the test world's clock (executors then park through it so that advancing time wakes them).
    virtual bool isVirtual() const { return false; }
    /// An executor's worker thread starts or ends (the test world counts them to know when all are parked).
    virtual void workerStarted() {}
    virtual void workerEnded() {}
};

/// The clock in force.
Clock& clock();

/// Blocks the calling thread for d. Only for real threads doing blocking work (never on main or the pool).
void blockingSleep(Duration d);

namespace detail {
/// Installs a clock (nullptr restores the system clock); returns the previous one. Used by the test world.
Clock* installClock(Clock* clock);
/// Whether the calling thread is an executor's worker thread.
bool onWorkerThread();
void setWorkerThread(bool worker);
} // namespace detail

} // namespace tandro::rt
