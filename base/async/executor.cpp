/*
 * Decides which executor stands behind mainQueue() and pool(), and holds the helpers executors
 * share. Both functions look the choice up on each call: an override comes first, then, for the
 * main queue, the installed executor, then a default thread executor created on first use.
 */
#include "base/async/executor.hpp"

#include "base/async/clock.hpp"
#include "base/async/thread_executor.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace tandro::rt {
namespace detail {
void resetCurrentTask(void* saved); // task.cpp
void* currentTaskRaw();
} // namespace detail

namespace {
std::atomic<Executor*> installedMain{nullptr};
std::atomic<detail::ExecutorOverride*> override_{nullptr};
std::atomic<TimerId> timerIds{0};

// Never destroyed: worker threads may still run while static destructors do.
Executor& defaultMain() {
    static Executor* const main = new detail::ThreadExecutor("main", 1);
    return *main;
}
Executor& defaultPool() {
    // hardware_concurrency() may return 0 when the count is unknown; 0 and 1 both become 2, while
    // 8 stays 8.
    static Executor* const pool =
        new detail::ThreadExecutor("pool", std::max(2u, std::thread::hardware_concurrency()));
    return *pool;
}
} // namespace

bool Executor::waitFor(const std::atomic<bool>& done, Instant deadline) {
    return clock().park(&done, deadline);
}

Executor& mainQueue() {
    if (auto* o = override_.load(std::memory_order_acquire)) {
        return o->main();
    }
    if (auto* m = installedMain.load(std::memory_order_acquire)) {
        return *m;
    }
    return defaultMain();
}

Executor& pool() {
    if (auto* o = override_.load(std::memory_order_acquire)) {
        return o->pool();
    }
    return defaultPool();
}

bool onMainQueue() {
    if (mainQueue().isCurrent()) {
        return true;
    }
    if (auto* o = override_.load(std::memory_order_acquire)) {
        return o->inTestBody();
    }
    // The process's first thread outside every executor's job: main() before the event loop, a test body.
    return !detail::onWorkerThread() && gettid() == getpid();
}

void installMainExecutor(Executor* executor) {
    // The release store pairs with the acquire load in mainQueue(), so a thread that sees the
    // pointer also sees the executor as it was built.
    installedMain.store(executor, std::memory_order_release);
}

void detail::runJob(Job& job) {
    // The current task is put back after the job, so one the job leaves set does not carry over to
    // whatever this thread runs next.
    void* saved = currentTaskRaw();
    job();
    resetCurrentTask(saved);
}

void detail::installExecutorOverride(ExecutorOverride* o) {
    override_.store(o, std::memory_order_release);
}
detail::ExecutorOverride* detail::executorOverride() {
    return override_.load(std::memory_order_acquire);
}
TimerId detail::nextTimerId() {
    // fetch_add() returns the old value, so the first id is 1.
    return timerIds.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace tandro::rt
