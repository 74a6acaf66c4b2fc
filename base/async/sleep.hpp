#pragma once

#include "base/async/wait.hpp"

namespace tandro::rt {

/// co_await sleepUntil(t): true when the instant was reached, false when cancellation cut the sleep short
/// (or the task was already cancelled). Never throws.
class [[nodiscard]] SleepUntil {
public:
    explicit SleepUntil(Instant deadline) : deadline_(deadline) {}

    bool ready() const { return false; }
    bool suspend(const Resumer& r) {
        if (r.token.stop_requested()) {
            cut_ = true;
            r.resume(); // still a turn of the executor, so a loop that ignores the answer cannot spin here
            return true;
        }
        wakeup_ = std::make_shared<detail::Wakeup>(r);
        arm_.arm(wakeup_, r, deadline_, true);
        wakeup_->release();
        return true;
    }
    bool result() {
        arm_.disarm();
        return wakeup_ ? wakeup_->reason() == detail::Woke::deadline : !cut_;
    }

private:
    Instant deadline_;
    bool cut_ = false;
    std::shared_ptr<detail::Wakeup> wakeup_;
    detail::WaitArm arm_;
};

inline SleepUntil sleepUntil(Instant deadline) {
    return SleepUntil(deadline);
}
/// Sleeps on the monotonic clock; a zero or negative duration still lets other work run first.
inline SleepUntil sleepFor(Duration d) {
    return SleepUntil(after(clock().now(), d));
}

} // namespace tandro::rt
