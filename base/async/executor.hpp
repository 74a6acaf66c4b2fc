#pragma once

#include "base/async/job.hpp"
#include "base/async/time.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tandro::rt {

using TimerId = uint64_t;

/// Where work runs. post() is thread-safe, FIFO and never runs the job inline.
class Executor {
public:
    virtual ~Executor() = default;

    virtual void post(Job job) = 0;
    /// Runs the job at (not before) the given monotonic instant; timers due at the same instant fire in the
    /// order they were set.
    virtual TimerId at(Instant when, Job job) = 0;
    /// Drops a timer that has not fired yet; false when it already fired or was never set.
    virtual bool cancel(TimerId id) = 0;
    /// True when the calling code runs on this executor.
    virtual bool isCurrent() const = 0;

    /// Blocks the calling (foreign) thread until *done is true or the deadline passes, letting this executor
    /// make progress meanwhile. Used by SerialQueue::syncFor.
    virtual bool waitFor(const std::atomic<bool>& done, Instant deadline);
};

/// The main thread's executor: the Qt event loop in the application, a strand of the test thread in tests.
Executor& mainQueue();
/// Shared worker threads for coroutines (never for blocking calls).
Executor& pool();

/// True when the calling code runs as the main queue's own: on it, or on the process's first thread outside
/// every executor's job (main() before the event loop; in the test world, the test body between runs).
/// Main-thread-only state checks this.
bool onMainQueue();

/// Installs the application's main executor (the Qt one); nullptr restores the default. The executor must
/// outlive every use.
void installMainExecutor(Executor* executor);

namespace detail {
/// Runs one job the way every executor does (keeps the running-task bookkeeping straight).
void runJob(Job& job);

/// Lets the test world stand in for the process-wide executors and serial queues.
class ExecutorOverride {
public:
    virtual ~ExecutorOverride() = default;
    virtual Executor& main() = 0;
    virtual Executor& pool() = 0;
    /// A serial queue's executor, or nullptr for a real thread.
    virtual std::shared_ptr<Executor> serial(const std::string& label) = 0;
    /// Whether the calling code is the test's own, outside every executor's job.
    virtual bool inTestBody() const = 0;
};
void installExecutorOverride(ExecutorOverride* o);
ExecutorOverride* executorOverride();

/// A fresh timer id; ids grow, so they also order timers set for the same instant.
TimerId nextTimerId();
} // namespace detail

} // namespace tandro::rt
