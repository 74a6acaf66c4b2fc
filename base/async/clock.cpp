/*
 * Supplies the time behind clock(): a SystemClock that reads the kernel's clocks, unless
 * installClock() has put another in its place. Sleeps and flag waits go through park(), which
 * loops on a condition variable until the flag is set or the deadline is reached. A thread-local
 * mark tells worker threads apart.
 */
#include "base/async/clock.hpp"
#include "base/async/system_clock.hpp"

#include <condition_variable>
#include <ctime>
#include <mutex>

namespace tandro::rt {
namespace {

int64_t readNs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

class SystemClock final : public Clock {
public:
    Instant now() override { return Instant(Duration(readNs(CLOCK_BOOTTIME))); }
    WallTime wall() override { return WallTime(Duration(readNs(CLOCK_REALTIME))); }

    bool park(const std::atomic<bool>* flag, Instant deadline) override {
        std::unique_lock lock(mutex_);
        while (!(flag && flag->load(std::memory_order_acquire))) {
            const Instant t = now();
            if (t >= deadline) {
                break;
            }
            // Waits are measured on the boot-time clock; the condition variable waits on its own monotonic
            // one, so wait in slices and re-read.
            const Duration left = deadline - t;
            cv_.wait_for(lock, std::min(left, Duration(std::chrono::seconds(1))));
        }
        return flag && flag->load(std::memory_order_acquire);
    }

    // A parked thread holds the mutex from its flag check until wait_for() releases it. Taking the
    // mutex here, after the flag was set, keeps the notify from falling between the two, where it
    // would be lost until the slice ends.
    void unpark() override {
        { std::lock_guard lock(mutex_); }
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
};

std::atomic<Clock*> installed{nullptr};

} // namespace

Clock& systemClock() {
    static SystemClock* const clock = new SystemClock; // never destroyed: threads may read it at exit
    return *clock;
}

MonotonicClock::time_point MonotonicClock::now() {
    return clock().now();
}

Clock& clock() {
    Clock* c = installed.load(std::memory_order_acquire);
    return c ? *c : systemClock();
}

void blockingSleep(Duration d) {
    Clock& c = clock();
    // With no flag, only the deadline ends park(); an unpark() meant for another thread just makes
    // it loop.
    c.park(nullptr, after(c.now(), d));
}

namespace {
thread_local bool workerThread = false;
}
bool detail::onWorkerThread() {
    return workerThread;
}
void detail::setWorkerThread(bool worker) {
    workerThread = worker;
}

Clock* detail::installClock(Clock* clock) {
    return installed.exchange(clock, std::memory_order_acq_rel);
}

} // namespace tandro::rt
