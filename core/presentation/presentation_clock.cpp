/*
 * Runs a delayed action as a spawned coroutine; cancelling the timer cancels that task, which
 * checks for it after the sleep.
 */
#include "core/presentation/presentation_clock.hpp"

#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"

#include <algorithm>
#include <cmath>

namespace tandro {

namespace {

class TaskTimer final : public PresentationTimer {
public:
    explicit TaskTimer(rt::TaskHandle<void> task) : task_(std::move(task)) {}
    void cancel() override { task_.cancel(); }

private:
    rt::TaskHandle<void> task_;
};

// Parameters are by value, so the coroutine frame owns them across the sleep.
rt::Task<void> fire(double seconds, std::function<void()> action) {
    // std::max alone would return a NaN first argument, as NaN < 0.0 is false; -2 becomes 0.
    const double wait = std::isnan(seconds) ? 0 : std::max(seconds, 0.0);
    co_await rt::sleepFor(rt::secs(wait));
    // A sleep cut short by cancellation ends here too, without acting.
    if (rt::cancelled()) {
        co_return;
    }
    // Nothing suspends between the check and this call, so no main-queue cancel slips in.
    action();
}

} // namespace

std::unique_ptr<PresentationTimer> TaskPresentationClock::schedule(double seconds,
                                                                   std::function<void()> action) {
    return std::make_unique<TaskTimer>(rt::spawn(rt::mainQueue(), fire(seconds, std::move(action))));
}

double TaskPresentationClock::now() {
    return rt::toSecs(rt::clock().now().time_since_epoch());
}

} // namespace tandro
