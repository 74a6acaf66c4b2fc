#pragma once

#include "base/async/time.hpp"

namespace tandro::rt::detail {

/// A thread's wait for a deadline on the runtime's clock that counts the time the machine sleeps (a timer on
/// the boot-time clock), so a deadline that passed during a suspend ends the wait at the resume; another
/// thread can end it early. A condition variable's wait stands still while the machine sleeps.
class Alarm {
public:
    Alarm();
    ~Alarm();
    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;

    /// Blocks until `deadline` (read on rt::clock()) has passed or wake() was called since the last wait;
    /// true when woken.
    bool wait(Instant deadline);
    /// Ends the current wait, or the next one at once. Any thread.
    void wake();

private:
    int timer_ = -1;
    int woken_ = -1;
};

} // namespace tandro::rt::detail
