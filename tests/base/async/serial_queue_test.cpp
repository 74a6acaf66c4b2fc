/*
 * Exercises a queue that runs its jobs one after another, first as a strand driven by the test
 * world and then on a real thread. A caller can wait for a job with a limit, from a coroutine
 * through run or by blocking in syncFor; the limit or a cancel ends the wait, while the job stays
 * queued and runs. The tests with real threads let those threads reach their waits before they
 * check a result or move the clock, because a wait measures its time from the moment it begins.
 */
#include "base/async/async.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace tandro;
using namespace std::chrono_literals;

namespace {

rt::Task<std::optional<int>> runWithLimit(rt::SerialQueue* queue, double limit, double work, int value) {
    // The limit bounds the wait, not the job: an empty optional means the time ran out while the
    // job may still be running. The queue is a raw pointer and must outlive this coroutine.
    const auto got = co_await queue->run(rt::secs(limit), [work, value] {
        rt::blockingSleep(rt::secs(work));
        return value;
    });
    co_return got;
}

rt::Task<void> sleepOnMain(rt::Duration d) {
    co_await rt::sleepFor(d);
}

// Work that holds its queue until the test opens the gate; opening it on the way out lets a failed test end.
struct Gate {
    std::atomic<bool> open{false};
    // Set by the job once it is past the gate, so a test can tell work that is still held from
    // work that ran to its end.
    std::atomic<bool> passed{false};
    void release() {
        // The flag is set before the wake-up. A job woken while it is still false could go back to
        // waiting, and its wait has no deadline to end it.
        open = true;
        rt::clock().unpark();
    }
};
struct OpensOnExit {
    std::shared_ptr<Gate> gate;
    ~OpensOnExit() { gate->release(); }
};

// Turns each way the wait can end into a word: a value gives "answered", an empty optional
// "limit", and a cancelled caller gets an exception, unlike a cut sleep, which only returns false.
rt::Task<std::string> waitBehindGate(rt::SerialQueue* queue, std::shared_ptr<Gate> gate) {
    // The job captures its own share of the gate because it runs on after a cancelled caller has
    // returned and its frame may be gone.
    auto job = queue->run(rt::secs(60), [gate] {
        rt::clock().park(&gate->open, rt::kNever);
        gate->passed = true;
        return 7;
    });
    try {
        const auto got = co_await std::move(job);
        co_return got ? "answered" : "limit";
    } catch (const rt::Cancelled&) {
        co_return "cancelled";
    }
}

// Wraps the join in a task, since world.run takes a task and join has to be awaited.
rt::Task<std::string> joined(rt::TaskHandle<std::string> handle) {
    co_return co_await handle.join();
}

} // namespace

TEST(SerialQueue, RunAnswersNoneAtTheLimitAndNeverCancelsTheWork) {
    struct Case {
        double limit;
        double work;
        std::optional<int> answer;
    };
    // In the first case the work ends at 1 s, inside the 2 s limit, and gives 5. In the second the
    // limit passes at 2 s with 1 s of work left, so the answer is none.
    for (const Case& c : {Case{2, 1, 5}, Case{2, 3, std::nullopt}}) {
        rt::test::World world;
        rt::SerialQueue queue("runner");
        auto finished = std::make_shared<bool>(false);
        EXPECT_EQ(world.run(runWithLimit(&queue, c.limit, c.work, 5)), c.answer);
        // Sits behind the timed job and can start only when that one has ended, so the flag shows
        // that the limit did not stop the queue.
        queue.send([finished] { *finished = true; });
        world.runUntilIdle();
        EXPECT_TRUE(*finished) << "the queue went on after the work";
    }
}

TEST(SerialQueue, RunPassesTheWorksExceptionThrough) {
    rt::test::World world;
    rt::SerialQueue queue("runner");
    // The queue comes in as a parameter, not a capture. Parameters are copied into the coroutine's
    // frame, while captures live in the lambda object and are gone if that goes first.
    auto task = [](rt::SerialQueue* q) -> rt::Task<bool> {
        // A job that returns nothing makes run answer a bool. Here the co_await rethrows the job's
        // exception, so ok is never set and the error leaves through world.run.
        const bool ok = co_await q->run(rt::secs(1), [] { throw std::runtime_error("refused"); });
        co_return ok;
    };
    EXPECT_THROW(world.run(task(&queue)), std::runtime_error);
}

TEST(SerialQueue, ACancelledCallerStopsWaitingWhileTheWorkFinishesOnTheQueue) {
    rt::test::World world(rt::test::World::Threads::real);
    auto gate = std::make_shared<Gate>();
    auto worker = std::make_unique<rt::SerialQueue>("worker");
    auto caller = std::make_unique<rt::SerialQueue>("caller");
    // Declared after both queues, so it is destroyed before them: if an assertion ends the test
    // early, the gate opens before the worker queue, with its held job, has to go.
    const OpensOnExit opens{gate};
    const auto waiting = rt::spawn(*caller, waitBehindGate(worker.get(), gate));
    world.settle();
    EXPECT_FALSE(waiting.done()) << "the caller waits for the work";

    // The gate is shut and time has not moved towards the 60 s limit, so nothing but this cancel
    // can end the wait.
    waiting.cancel();
    world.settle();
    ASSERT_TRUE(waiting.done()) << "the cancelled caller stops waiting at once";
    EXPECT_EQ(world.run(joined(waiting)), "cancelled");
    EXPECT_FALSE(gate->passed.load()) << "the work is still running";
    // The job's park has no deadline, so one found here could only be the 60 s limit of the
    // abandoned wait.
    EXPECT_EQ(world.nextDeadline(), std::nullopt) << "the wait left no timer behind";

    // The caller's queue goes first, as the main queue does at quit: the work's end wakes no one there.
    caller.reset();
    gate->release();
    world.settle();
    EXPECT_TRUE(gate->passed.load()) << "the work ran to its end on its queue";
    EXPECT_EQ(worker->syncFor(rt::secs(1), [] { return 1; }), 1) << "the queue went on after it";
}

TEST(SerialQueue, SyncForOnAStrandQueueRunsItsWorkInOrder) {
    rt::test::World world;
    rt::SerialQueue queue("control");
    std::vector<std::string> log;
    queue.send([&] { log.push_back("earlier"); });
    // The job sent earlier has not run yet. The wait has to run it first, which the order in the
    // log shows.
    const auto got = queue.syncFor(rt::secs(4), [&] {
        log.push_back("waited");
        return 3;
    });
    EXPECT_EQ(got, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"earlier", "waited"}));
    // Keeps the queue busy for 10 s, so the empty job behind it cannot start within the 4 s limit.
    queue.send([] { rt::blockingSleep(rt::secs(10)); });
    EXPECT_FALSE(queue.syncFor(rt::secs(4), [] {})) << "the busy queue took longer than the limit";
}

TEST(SerialQueue, SyncForOnABusyRealQueueTimesOutAtTheLimit) {
    rt::test::World world(rt::test::World::Threads::real);
    auto queue = std::make_unique<rt::SerialQueue>("audio-control");
    std::atomic<bool> late{false};
    queue->send([] { rt::blockingSleep(rt::secs(10)); });
    std::optional<bool> answer;
    // syncFor blocks its thread, so it needs one of its own while the test thread moves the clock.
    std::thread caller([&] { answer = queue->syncFor(rt::secs(4), [&] { late = true; }); });
    // Time must stand still until both are waiting; a wait that began after the advance would
    // count its 4 s from a later instant.
    world.waitUntilParked(2); // the queue's sleep and the caller's wait
    world.advance(rt::secs(4) - 1ns);
    world.waitUntilParked(2);
    EXPECT_FALSE(answer.has_value()) << "still waiting just before the limit";
    world.advance(1ns);
    caller.join();
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(late.load()) << "the job is still queued behind the stuck one";
    // Brings the time to 10 s, where the stuck job's sleep ends.
    world.advance(rt::secs(6));
    // The late job is ahead of this empty one, so when this returns true the late job has already
    // run.
    EXPECT_TRUE(queue->syncFor(rt::secs(1), [] {}));
    EXPECT_TRUE(late.load()) << "the dropped job still ran";
    // Ends the queue by hand: late is declared after it and would otherwise be destroyed first,
    // while its job refers to it.
    queue.reset();
}

TEST(SerialQueue, AWatchdogOnThePoolSeesAStuckRealJob) {
    rt::test::World world(rt::test::World::Threads::real);
    rt::SerialQueue queue("audio-control");
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto stalls = std::make_shared<int>(0);
    queue.send([finished] {
        rt::blockingSleep(rt::secs(1.5));
        *finished = true;
    });
    // Looks at 1 s, while the job still sleeps until 1.5 s, so one stall is counted. The pool can
    // do this because it does not wait behind the queue's job.
    rt::pool().at(rt::clock().now() + rt::secs(1), [finished, stalls] {
        if (!*finished) {
            ++*stalls;
        }
    });
    world.advance(rt::secs(1));
    EXPECT_EQ(*stalls, 1);
    world.advance(rt::secs(0.5));
    // An empty job used as a fence: it runs after the sleeping one, so finished has been set once
    // this returns.
    EXPECT_TRUE(queue.syncFor(rt::secs(1), [] {}));
    EXPECT_TRUE(finished->load());
}

TEST(SerialQueue, RealQueueWorkHandedBackToMainRunsInTheWorld) {
    rt::test::World world(rt::test::World::Threads::real);
    rt::SerialQueue queue("runner");
    EXPECT_EQ(world.run(runWithLimit(&queue, 5, 2, 9)), 9);
    // The wait ends at its 1 s limit with the job halfway through its 2 s sleep.
    EXPECT_EQ(world.run(runWithLimit(&queue, 1, 2, 9)), std::nullopt);
    // Carries time past the end of that sleep, so the queue is no longer busy when it is
    // destroyed.
    world.advance(rt::secs(5));
}

TEST(SerialQueue, RealQueueWorkSentBeforeTimeMovesStartsBeforeIt) {
    // However the test moves time, a job already sent to a real queue starts first: its sleep is measured
    // from the earlier instant.
    const std::vector<std::pair<std::string, std::function<void(rt::test::World&)>>> moves = {
        {"advance", [](rt::test::World& world) { world.advance(rt::secs(4)); }},
        {"run", [](rt::test::World& world) { world.run(sleepOnMain(rt::secs(4))); }},
        {"blocking sleep on the test thread", [](rt::test::World&) { rt::blockingSleep(rt::secs(4)); }},
    };
    for (const auto& [name, move] : moves) {
        rt::test::World world(rt::test::World::Threads::real);
        rt::SerialQueue queue("runner");
        const auto t0 = world.now();
        // Starts as a default instant, which differs from t0, so a job that never started fails
        // the check as well.
        std::atomic<rt::Instant> started{rt::Instant{}};
        std::atomic<bool> finished{false};
        queue.send([&] {
            started = rt::clock().now();
            rt::blockingSleep(rt::secs(10));
            finished = true;
        });
        move(world);
        EXPECT_EQ(world.now(), t0 + rt::secs(4)) << name;
        EXPECT_EQ(started.load(), t0) << name;
        // Reaches t0 + 10 s. A sleep begun at t0 ends right here; one begun only after the move,
        // at 4 s, would last until 14 s and leave finished false.
        world.advance(rt::secs(6));
        EXPECT_TRUE(finished.load()) << name;
        world.advance(rt::secs(10)); // lets a late sleeper go
    }
}

TEST(SerialQueue, ACancelledRealQueueTimerLeavesNoDeadline) {
    rt::test::World world(rt::test::World::Threads::real);
    rt::SerialQueue queue("runner");
    const auto t0 = world.now();
    // Set before the sooner timer, so the deadline reported below has to be the earliest and not
    // the first one set.
    const auto later = queue.at(t0 + rt::secs(9), [] {});
    const auto sooner = queue.at(t0 + rt::secs(5), [] {});
    world.runUntilIdle();
    EXPECT_EQ(world.nextDeadline(), t0 + rt::secs(5));
    EXPECT_TRUE(queue.cancel(sooner));
    // The queue waits on a real thread, so the world runs until idle after each change before the
    // next deadline is read.
    world.runUntilIdle();
    EXPECT_EQ(world.nextDeadline(), t0 + rt::secs(9));
    EXPECT_TRUE(queue.cancel(later));
    world.runUntilIdle();
    EXPECT_EQ(world.nextDeadline(), std::nullopt);
}

TEST(SerialQueue, RealQueueWorkWokenByTheTestRunsOnBeforeTheWorldReturns) {
    rt::test::World world(rt::test::World::Threads::real);
    std::atomic<bool> open{false};
    std::atomic<int> running{0};
    std::atomic<int> ended{0};
    {
        rt::SerialQueue first("first");
        rt::SerialQueue second("second");
        // The three jobs share this lambda. "first" gets two of them and can hold just one at the
        // gate, so two are running and the third is queued. Once the gate is open that third job
        // finds the flag set, and ended reaches 3.
        auto held = [&] {
            ++running;
            rt::clock().park(&open, rt::kNever);
            --running;
            ++ended;
        };
        first.send(held);
        second.send(held);
        first.send(held);
        world.runUntilIdle();
        EXPECT_EQ(running.load(), 2) << "both queues reached the gate";
        open = true;
        rt::clock().unpark();
        world.runUntilIdle();
        EXPECT_EQ(ended.load(), 3) << "the woken jobs and the one behind them ran";
    }
}
