/*
 * Blocks a thread in poll() on two descriptors: a boot-time timer armed with the time left, and an
 * eventfd that wake() writes to.
 */
#include "base/async/alarm.hpp"

#include "base/async/clock.hpp"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>

namespace tandro::rt::detail {

Alarm::Alarm()
    : timer_(::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK)),
      woken_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (timer_ < 0 || woken_ < 0) {
        // Saved first, because close() may overwrite errno.
        const int error = errno;
        if (timer_ >= 0)
            ::close(timer_);
        if (woken_ >= 0)
            ::close(woken_);
        throw std::system_error(error, std::generic_category(), "no timer for the pool's deadlines");
    }
}

Alarm::~Alarm() {
    ::close(timer_);
    ::close(woken_);
}

bool Alarm::wait(Instant deadline) {
    const Duration left = deadline - clock().now();
    // A zero it_value would disarm the timer, so a deadline already reached returns before arming
    // it.
    if (left <= Duration::zero())
        return false;
    itimerspec due{};
    // For example, 2'500'000'000 ns left gives 2 s and 500'000'000 ns.
    due.it_value.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
    due.it_value.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
    ::timerfd_settime(timer_, 0, &due, nullptr);
    pollfd fds[2] = {{woken_, POLLIN, 0}, {timer_, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    std::uint64_t count = 0;
    // The read does not block: it fails when no wake() came, and otherwise resets the counter, so
    // several wakes count as one.
    const bool woken = ::read(woken_, &count, sizeof count) == sizeof count;
    const ssize_t expired = ::read(timer_, &count, sizeof count); // drained for the next wait
    (void)expired;
    return woken;
}

void Alarm::wake() {
    const std::uint64_t one = 1;
    while (::write(woken_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

} // namespace tandro::rt::detail
