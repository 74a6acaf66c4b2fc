#pragma once

#include "base/async/spawn.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The deterministic world for tests. While a World exists the clock is virtual (it moves only when the test
// says so) and the main queue, the pool and every SerialQueue made meanwhile are strands of the test thread:
// nothing runs until the test runs it.
//
//     rt::test::World world;
//     auto h = rt::spawn(rt::mainQueue(), work());
//     world.runUntilIdle();            // runs what is ready now
//     world.advance(rt::secs(1.5));    // moves time, firing timers in order and running what they start
//     int v = world.run(load());       // runs a task to its end, advancing time as needed; rethrows
//
// World(Threads::real) keeps serial queues on real threads, for the few tests that need genuine blocking
// (syncFor on a busy queue, a watchdog beside a stuck job); their blocking sleeps wake when the test
// advances time. Work handed to them before the test moves time (advance, run, a blocking sleep on the test
// thread) runs until it parks first. Make queues after the world and let them go before it.
namespace tandro::rt::test {

class World {
public:
    enum class Threads { strands, real };

    explicit World(Threads threads = Threads::strands);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The installed world, or nullptr.
    static World* current();

    Executor& main();
    Executor& pool();

    /// Runs ready work (and timers already due) until nothing is left.
    void runUntilIdle();
    /// Moves time forward by d: fires the timers due on the way in deadline-then-set order, running the
    /// ready work after each, so that timers set meanwhile within the window fire too.
    void advance(Duration d);
    /// Starts the task on the main queue and runs until it ends, advancing time to the next deadline
    /// whenever nothing is ready. Returns its value or rethrows; throws std::logic_error when it can never
    /// end (nothing ready, no timer).
    template <class T> T run(Task<T> task) {
        auto out = std::make_shared<detail::SharedOutcome<T>>();
        detail::launch(detail::drive<T>(std::move(task), out), main(), std::stop_source{});
        runUntil([out] { return out->done(); });
        return out->get();
    }
    /// Runs (advancing time as needed) until done() is true. When nothing is ready and no timer is set it
    /// waits a while (real time) for work handed over by another thread, then throws std::logic_error.
    void runUntil(const std::function<bool()>& done);
    /// How long runUntil waits for other threads before it gives up (5 s by default).
    void setForeignWait(std::chrono::milliseconds realTime);

    /// Moves the wall clock only (the system clock was set, or a date line passed).
    void jumpWall(Duration d);
    /// While held, main-queue work waits (posts and due timers are kept in order); other strands run on.
    void holdMain(bool held);
    /// How many main-queue jobs are posted and not yet run (kept there while it is held).
    std::size_t mainWaiting();
    /// The earliest pending deadline (timers, and parked real threads).
    std::optional<Instant> nextDeadline();

    Instant now();
    WallTime wall();

    /// Real-thread mode: blocks (for real) until at least n threads are parked on the virtual clock.
    void waitUntilParked(size_t n);
    /// Real-thread mode: blocks (for real) until every real queue thread is parked or idle.
    void settle();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

/// For tests of the real executors: runs the task on `ex` and blocks until it ends (inside a World it runs
/// the world instead, as run() does).
template <class T> T syncWait(Executor& ex, Task<T> task) {
    auto out = std::make_shared<detail::SharedOutcome<T>>();
    detail::launch(detail::drive<T>(std::move(task), out), ex, std::stop_source{});
    if (World* world = World::current()) {
        world->runUntil([out] { return out->done(); });
    }
    while (!out->done()) {
        clock().park(&out->doneFlag(), kNever);
    }
    return out->get();
}

} // namespace tandro::rt::test
