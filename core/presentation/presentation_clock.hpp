#pragma once

#include <functional>
#include <memory>

namespace tandro {

/// A scheduled action that can be called off.
class PresentationTimer {
public:
    virtual ~PresentationTimer() = default;
    /// The action does not run if it has not run yet; after it ran, or a second time, this does nothing.
    virtual void cancel() = 0;
};

/// Time and timers for the presentation coordinator.
class PresentationClock {
public:
    virtual ~PresentationClock() = default;
    /// Runs the action once on the main queue after that many seconds (a negative or NaN wait counts as 0),
    /// unless the timer is cancelled first.
    virtual std::unique_ptr<PresentationTimer> schedule(double seconds, std::function<void()> action) = 0;
    /// Seconds on a monotonic time base; only differences mean anything.
    virtual double now() = 0;
};

/// The clock of the async runtime: each timer is a task on the main queue that sleeps and then acts; `now`
/// is the runtime's monotonic clock (the time since boot) in seconds. Under the test world both are virtual.
class TaskPresentationClock final : public PresentationClock {
public:
    std::unique_ptr<PresentationTimer> schedule(double seconds, std::function<void()> action) override;
    double now() override;
};

} // namespace tandro
