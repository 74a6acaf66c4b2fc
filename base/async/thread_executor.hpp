#pragma once

#include "base/async/executor.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace tandro::rt::detail {

/// An executor on threads of its own (one for a serial queue, up to several for the pool), with its own
/// timers. Threads start when there is work no running thread can take, and one that has waited
/// `idleLimit` with nothing to do ends (a thread watching a timer stays). Under the test world's virtual
/// clock every thread starts at once and stays. Destroying it runs the jobs already queued, drops pending
/// timers and waits for the threads to end.
class ThreadExecutor final : public Executor {
public:
    ThreadExecutor(std::string label, unsigned threads, Duration idleLimit = std::chrono::seconds(5));
    ~ThreadExecutor() override;

    void post(Job job) override;
    TimerId at(Instant when, Job job) override;
    bool cancel(TimerId id) override;
    bool isCurrent() const override;

    /// How often its threads got up from waiting for work or a deadline (tests of the wake-up policy).
    uint64_t wakeups() const;
    /// How many of its threads are running now.
    unsigned threads() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace tandro::rt::detail
