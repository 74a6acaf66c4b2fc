#pragma once

#include "base/async/executor.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace tandro::rt::detail {

/// An executor on threads of its own (one for a serial queue, several for the pool), with its own timers.
/// Destroying it runs the jobs already queued, drops pending timers and joins the threads.
class ThreadExecutor final : public Executor {
public:
    ThreadExecutor(std::string label, unsigned threads);
    ~ThreadExecutor() override;

    void post(Job job) override;
    TimerId at(Instant when, Job job) override;
    bool cancel(TimerId id) override;
    bool isCurrent() const override;

    /// How often its threads got up from waiting for work or a deadline (tests of the wake-up policy).
    uint64_t wakeups() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace tandro::rt::detail
