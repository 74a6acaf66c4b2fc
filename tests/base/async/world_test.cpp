/*
 * Exercises the test world itself: a clock that moves when the tests say so, and the main queue,
 * the pool and serial queues run as strands on it. The first tests fix the order in which posted
 * work and timers run and how far time moves. Others use the world to check a polling watch and a
 * loop that holds its model weakly. The last ones cover lifetimes: tasks still suspended, queues
 * that go before or after the world, and a real thread reading the clock as the world ends.
 */
#include "base/async/async.hpp"
#include "base/async/test_world.hpp"
#include "tests/base/async/test_log.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tandro;
using namespace std::chrono_literals;

namespace {

rt::Task<void> pollUntilSilent(Log log, std::shared_ptr<rt::Instant> lastHeard) {
    // A watch that polls every 0.5 s and fires once more than 3.0 s have passed.
    while (true) {
        co_await rt::sleepFor(rt::secs(0.5));
        // The sleep's result is ignored, so this check ends a cancelled watch. Without it the loop
        // would go on, with each sleep cut at once.
        if (rt::cancelled()) {
            co_return;
        }
        // Strictly more than 3.0 s: with polls every 0.5 s, silence from the start fires at the
        // poll at 3.5 s.
        if (rt::clock().now() - *lastHeard > rt::secs(3.0)) {
            log->push_back("fired");
            co_return;
        }
    }
}

struct Model {
    int wakes = 0;
};

rt::Task<void> weakLoop(std::weak_ptr<Model> weak, Log log) {
    while (true) {
        co_await rt::sleepFor(rt::secs(1));
        // The strong reference is taken after the sleep and dropped at the end of each pass. Held
        // across the sleep, it would keep the model alive and the loop would never end.
        auto self = weak.lock();
        if (!self) {
            log->push_back("ended");
            co_return;
        }
        ++self->wakes;
    }
}

} // namespace

TEST(World, TimersFireInDeadlineThenSetOrderAndTimersSetInsideTheWindowFireToo) {
    rt::test::World world;
    auto log = makeLog();
    auto& main = rt::mainQueue();
    const auto t0 = rt::clock().now();
    // Set before "a@1" but due later, so the deadline decides. "c@2" has the same deadline and was
    // set afterwards, so it comes second.
    main.at(t0 + rt::secs(2), [log] { log->push_back("b@2"); });
    main.at(t0 + rt::secs(1), [log, &main, t0] {
        log->push_back("a@1");
        // Set by a job that runs in the middle of the advance. 1.5 s lies inside the 2 s window,
        // so it fires in the same call.
        main.at(t0 + rt::secs(1.5), [log] { log->push_back("inner@1.5"); });
        // Posted work is ready at once and runs at 1 s, before time moves on to the inner timer.
        main.post([log] { log->push_back("posted@1"); });
    });
    main.at(t0 + rt::secs(2), [log] { log->push_back("c@2"); });
    const auto dropped = main.at(t0 + rt::secs(1), [log] { log->push_back("dropped"); });
    EXPECT_TRUE(main.cancel(dropped));
    // A timer can be cancelled once; the second attempt finds nothing and says so.
    EXPECT_FALSE(main.cancel(dropped));
    EXPECT_EQ(world.nextDeadline(), t0 + rt::secs(1));
    world.advance(rt::secs(2));
    EXPECT_EQ(*log, (std::vector<std::string>{"a@1", "posted@1", "inner@1.5", "b@2", "c@2"}));
    EXPECT_EQ(rt::clock().now(), t0 + rt::secs(2));
    EXPECT_FALSE(world.nextDeadline());
}

TEST(World, RunUntilIdleRunsDueWorkWithoutMovingTime) {
    rt::test::World world;
    auto log = makeLog();
    const auto t0 = rt::clock().now();
    rt::pool().post([log] { log->push_back("pool"); });
    // Due exactly now, so it counts as ready; the timer one nanosecond later does not and stays
    // pending.
    rt::mainQueue().at(t0, [log] { log->push_back("due now"); });
    rt::mainQueue().at(t0 + 1ns, [log] { log->push_back("later"); });
    world.runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"pool", "due now"}));
    EXPECT_EQ(rt::clock().now(), t0);
}

TEST(World, HoldMainKeepsMainWorkInOrderWhileOtherStrandsRun) {
    rt::test::World world;
    auto log = makeLog();
    world.holdMain(true);
    rt::mainQueue().post([log] { log->push_back("main 1"); });
    rt::pool().post([log] { log->push_back("pool"); });
    rt::mainQueue().at(rt::clock().now() + rt::secs(1), [log] { log->push_back("main timer"); });
    rt::mainQueue().post([log] { log->push_back("main 2"); });
    // The main timer comes due while main is held. It takes its place in the line at that moment,
    // behind "main 2", although it was set before "main 2" was posted.
    world.advance(rt::secs(1));
    EXPECT_EQ(*log, (std::vector<std::string>{"pool"}));
    EXPECT_EQ(world.mainWaiting(), 3u);
    world.holdMain(false);
    world.runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"pool", "main 1", "main 2", "main timer"}));
    EXPECT_EQ(world.mainWaiting(), 0u);
}

TEST(World, JumpWallMovesOnlyTheWallClock) {
    rt::test::World world;
    const auto mono = rt::clock().now();
    const auto wall = rt::clock().wall();
    world.jumpWall(std::chrono::hours(24));
    // A sleep or timer is measured on this clock, so a change of the wall clock must leave it
    // alone.
    EXPECT_EQ(rt::clock().now(), mono);
    EXPECT_EQ(rt::clock().wall(), wall + std::chrono::hours(24));
    // Elapsed time moves both clocks, and the wall clock keeps its 24 hours on top.
    world.advance(rt::secs(1));
    EXPECT_EQ(rt::clock().wall(), wall + std::chrono::hours(24) + rt::secs(1));
}

TEST(World, RunAdvancesToTheNextDeadlineAndReportsAStuckTask) {
    rt::test::World world;
    const auto t0 = rt::clock().now();
    // Nobody calls advance here: run moves time to the task's deadline by itself, and no further
    // than these 7 s.
    world.run([]() -> rt::Task<void> { co_await rt::sleepFor(rt::secs(7)); }());
    EXPECT_EQ(rt::clock().now(), t0 + rt::secs(7));
    // Leaves no time to wait for work from outside the world, so the stuck case below reports at
    // once.
    world.setForeignWait(std::chrono::milliseconds(0));
    // The condition never holds and nothing is queued or timed that could change it. runUntil must
    // throw here, since it would otherwise wait for ever.
    auto shouldThrow = [&] { world.runUntil([] { return false; }); };
    EXPECT_THROW(shouldThrow(), std::logic_error);
}

TEST(World, SyncWaitInsideAWorldRunsTheWorld) {
    rt::test::World world;
    const auto t0 = rt::clock().now();
    // Called on the test thread while a world exists. The 2 s sleep on the pool passes in virtual
    // time, as the clock check below shows.
    EXPECT_EQ(rt::test::syncWait(rt::pool(),
                                 []() -> rt::Task<int> {
                                     co_await rt::sleepFor(rt::secs(2));
                                     co_return 4;
                                 }()),
              4);
    EXPECT_EQ(rt::clock().now(), t0 + rt::secs(2));
}

TEST(World, ExecutorsKnowWhereCodeRuns) {
    rt::test::World world;
    rt::SerialQueue queue("audio");
    auto log = makeLog();
    auto record = [log, &queue] {
        // Joins the names of the executors that claim the current job. If two claimed it, the
        // entry would read like "mainpool", so the check also shows that exactly one does.
        log->push_back(std::string(rt::mainQueue().isCurrent() ? "main" : "") +
                       (rt::pool().isCurrent() ? "pool" : "") + (queue.isCurrent() ? "queue" : ""));
    };
    // The test thread belongs to no executor until the world runs a job on it.
    EXPECT_FALSE(rt::mainQueue().isCurrent());
    rt::mainQueue().post(record);
    rt::pool().post(record);
    queue.send(record);
    world.runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"main", "pool", "queue"}));
}

TEST(Watch, FiresAfterMoreThanThreeSecondsNotAtThree) {
    // Polling every 0.5 s: the poll at 3.0 s sees exactly 3.0 s and must not fire; the one at 3.5 s fires.
    struct Case {
        rt::Duration advanceBy;
        bool fired;
    };
    const std::vector<Case> cases = {
        {rt::secs(2.5), false}, {rt::secs(3.0), false}, {rt::secs(3.5) - 1ns, false}, {rt::secs(3.5), true}};
    for (const auto& c : cases) {
        rt::test::World world;
        auto log = makeLog();
        auto lastHeard = std::make_shared<rt::Instant>(rt::clock().now());
        auto watch = rt::spawn(rt::mainQueue(), pollUntilSilent(log, lastHeard));
        // Starts the watch before time moves, so its polls fall on whole multiples of 0.5 s from
        // lastHeard.
        world.runUntilIdle();
        world.advance(c.advanceBy);
        EXPECT_EQ(!log->empty(), c.fired) << rt::toSecs(c.advanceBy);
        EXPECT_EQ(watch.done(), c.fired);
    }
}

TEST(Lifetimes, AWeaklyHeldModelEndsItsTaskAtTheNextWakeAfterRelease) {
    rt::test::World world;
    auto log = makeLog();
    auto model = std::make_shared<Model>();
    // The shared pointer is turned into a weak one for the call, so the test stays the model's
    // only owner.
    auto loop = rt::spawn(rt::mainQueue(), weakLoop(model, log));
    world.advance(rt::secs(2));
    EXPECT_EQ(model->wakes, 2);
    // Released at 2 s, in the middle of a sleep. The loop notices only on waking at 3 s, so it is
    // still unfinished one nanosecond before that.
    model.reset();
    EXPECT_FALSE(loop.done());
    world.advance(rt::secs(1) - 1ns);
    EXPECT_FALSE(loop.done());
    world.advance(1ns);
    EXPECT_TRUE(loop.done());
    EXPECT_EQ(*log, (std::vector<std::string>{"ended"}));
}

TEST(World, TearsDownTasksStillSuspendedWhenItEnds) {
    auto alive = std::make_shared<int>(0);
    {
        rt::test::World world;
        // The handle is dropped and the loop has no exit, so the task can only go when the world
        // destroys its suspended frame.
        rt::spawn(rt::mainQueue(), [](std::shared_ptr<int> keep) -> rt::Task<void> {
            (void)keep;
            while (true) {
                co_await rt::sleepFor(rt::secs(1)); // ignores cancellation on purpose
            }
        }(alive));
        world.advance(rt::secs(3));
        // One share belongs to the test and one to the coroutine's frame. The count falls back to
        // 1 when the world has destroyed that frame.
        EXPECT_EQ(alive.use_count(), 2);
    }
    EXPECT_EQ(alive.use_count(), 1);
}

// As a queue on its own thread does when it goes: what was sent runs, pending timers are dropped, so that a
// timer whose job points at the queue's owner never fires after the owner is gone.
TEST(World, AQueueThatGoesRunsWhatWasSentAndDropsItsTimers) {
    rt::test::World world;
    auto log = makeLog();
    // Counts the owners of the timer's job: it goes back to 1 only if the captured copy is
    // destroyed, not just left unfired.
    auto held = std::make_shared<int>(0);
    {
        rt::SerialQueue queue("going");
        queue.post([log] { log->push_back("sent"); });
        queue.at(rt::clock().now() + rt::secs(1), [log, held] { log->push_back("later timer"); });
    }
    // The world was never told to run, so "sent" was run by the queue's own end.
    EXPECT_EQ(*log, (std::vector<std::string>{"sent"}));
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(world.nextDeadline());
    world.advance(rt::secs(2));
    EXPECT_EQ(*log, (std::vector<std::string>{"sent"}));
}

TEST(World, AQueueMayOutliveTheWorld) {
    std::optional<rt::SerialQueue> queue;
    {
        rt::test::World world;
        queue.emplace("outliving");
        // Leaves a timer pending in a world that is about to end, so the queue's destruction below
        // has to cope with the world being gone.
        queue->at(rt::clock().now() + rt::secs(1), [] {});
    }
    queue.reset();
}

// The runtime's real threads read whichever clock is installed, so one can still be reading the world's as it
// ends (ThreadSanitizer sees a read racing with the clock's free otherwise).
TEST(World, AThreadReadingTheClockMayOutliveTheWorld) {
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    // Declared outside the world's scope, so the thread can go on reading after the world is gone.
    std::optional<std::thread> reader;
    {
        rt::test::World world;
        reader.emplace([&] {
            while (!stop.load()) {
                (void)rt::clock().now();
                reads.fetch_add(1);
            }
        });
        // Waits for the first read, which makes sure that the thread was using the world's clock
        // before the world ends.
        while (reads.load() == 0)
            std::this_thread::yield();
    }
    const int atEnd = reads.load();
    // Another 100 reads after the end show that the thread still gets a usable clock, so the
    // overlap does not hang on lucky timing.
    while (reads.load() < atEnd + 100)
        std::this_thread::yield();
    stop = true;
    reader->join();
}
