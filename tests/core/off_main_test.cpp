/*
 * Checks running blocking work away from the main thread under a time limit, and the guard that
 * refuses blocking calls on the main thread. Tests where the work ends by itself use the world's
 * default threads. Those that need a worker to be truly stuck ask for real threads and hold the
 * work at a Gate, which parks on the world's clock so that virtual time can still move. They then
 * open the gate and drain the world before the objects the work refers to go out of scope.
 */
#include "core/off_main.hpp"

#include "base/async/clock.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace tandro;

namespace {

struct WorkError : std::runtime_error {
    WorkError() : std::runtime_error("work failed") {}
};

} // namespace

TEST(OffMainTimedOut, Text) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The seconds are written with as few digits as still identify the double, at least one after
    // the point and no exponent: 5 gives "5.0", 1e16 is written out in full, and 0.1 + 0.2 shows
    // its rounding as 0.30000000000000004.
    const Case cases[] = {{5, "backup didn't answer within 5.0 s"},
                          {2.5, "backup didn't answer within 2.5 s"},
                          {0.1, "backup didn't answer within 0.1 s"},
                          {0, "backup didn't answer within 0.0 s"},
                          {100000, "backup didn't answer within 100000.0 s"},
                          {1e16, "backup didn't answer within 10000000000000000.0 s"},
                          {0.0001, "backup didn't answer within 0.0001 s"},
                          {0.1 + 0.2, "backup didn't answer within 0.30000000000000004 s"},
                          {-1, "backup didn't answer within -1.0 s"}};
    for (const auto& c : cases) {
        OffMain::TimedOut error("backup", c.seconds);
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.label, "backup");
        EXPECT_EQ(error.seconds, c.seconds);
    }
}

TEST(OffMain, GivesTheWorksValueOrErrorAndDropsItsTimer) {
    rt::test::World world;
    OffMain offMain(2);
    EXPECT_EQ(world.run(offMain.run("value", 5, [] { return 42; })), 42);
    EXPECT_EQ(world.nextDeadline(), std::nullopt);
    // The explicit int is needed: a lambda that only throws would otherwise be deduced as
    // returning void and take the path tested just below.
    EXPECT_THROW(world.run(offMain.run("error", 5, []() -> int { throw WorkError(); })), WorkError);
    int ran = 0;
    world.run(offMain.run("void", 5, [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(world.nextDeadline(), std::nullopt);
}

namespace {

// Blocks a real worker thread until the test lets it go (parked on the test world's clock, so the world
// knows the thread is waiting rather than busy).
struct Gate {
    std::atomic<bool> open = false;
    void wait() { rt::clock().park(&open, rt::kNever); }
    void release() {
        // The flag is set before the wake-up, so a thread that wakes and looks at it finds the
        // gate open instead of parking again.
        open = true;
        rt::clock().unpark();
    }
};

} // namespace

TEST(OffMain, TimesOutAtTheLimitAndDropsTheLateResult) {
    rt::test::World world(rt::test::World::Threads::real);
    // Declared outside the block so that it outlives offMain, whose worker thread may be parked on
    // its flag.
    Gate gate;
    {
        OffMain offMain(1);
        std::atomic<bool> finished = false;
        const auto start = world.now();
        try {
            world.run(offMain.run("slow", 5, [&] {
                gate.wait();
                finished = true;
                return 1;
            }));
            FAIL() << "no time-out";
        } catch (const OffMain::TimedOut& error) {
            EXPECT_EQ(error.label, "slow");
            EXPECT_EQ(error.seconds, 5);
        }
        // Exactly 5 s of virtual time pass although the worker is still parked: the caller doesn't
        // wait for the work to end.
        EXPECT_EQ(world.now() - start, rt::secs(5));
        EXPECT_FALSE(finished);
        // The work must end inside this block, since it writes to finished by reference.
        gate.release();
        world.runUntilIdle(); // the work ends on its own thread; its value reaches nobody
        EXPECT_TRUE(finished);
    }
}

TEST(OffMain, ANegativeLimitStillLetsTheRaceHappen) {
    rt::test::World world;
    OffMain offMain(1);
    // On strands the work runs first when posted first; the outcome is whichever completes first.
    try {
        EXPECT_EQ(world.run(offMain.run("now", -1, [] { return 7; })), 7);
    } catch (const OffMain::TimedOut& error) {
        EXPECT_EQ(error.seconds, -1);
    }
}

TEST(OffMain, NeverRunsMoreThreadsThanItHas) {
    rt::test::World world(rt::test::World::Threads::real);
    Gate gate;
    {
        OffMain offMain(2);
        std::atomic<int> running = 0;
        std::atomic<int> most = 0;
        std::atomic<int> ended = 0;
        auto blocking = [&] {
            int now = ++running;
            int seen = most.load();
            // Raises most to the highest count seen. A failed exchange reloads seen, so with now
            // at 1 and another thread having stored 2, the loop stops and leaves the 2 in place.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            gate.wait();
            --running;
            ++ended;
            return 0;
        };
        std::vector<rt::TaskHandle<int>> handles;
        for (int i = 0; i < 3; ++i) {
            handles.push_back(
                rt::spawn(world.main(), offMain.run("call " + std::to_string(i), 30, blocking)));
        }
        // Idle here means two calls parked at the gate and the third still queued, because both
        // threads are taken.
        world.runUntilIdle();
        EXPECT_EQ(running, 2);
        gate.release(); // the first two end; the third runs behind one of them
        world.runUntilIdle();
        EXPECT_EQ(ended, 3);
        for (auto& h : handles) {
            EXPECT_TRUE(h.done());
        }
        // The third call starts only when a thread is free, and running has gone down by then, so
        // the count never reaches 3.
        EXPECT_EQ(most, 2);
    }
}

TEST(OffMain, AllowedRefusesTheMainThread) {
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);
    rt::test::World world;
    // Both flags start as the opposite of the expected answer, so a body that didn't run would
    // fail the test.
    bool onMain = true;
    world.run([](bool* out) -> rt::Task<void> {
        *out = OffMain::allowed("queryPermission");
        co_return;
    }(&onMain));
    EXPECT_FALSE(onMain);
    ASSERT_EQ(sink->records().size(), 1u);
    const auto record = sink->records()[0];
    EXPECT_EQ(record.level, log::Level::fault);
    EXPECT_EQ(record.subsystem, "kit.offmain");
    EXPECT_EQ(record.category, "main-thread");
    EXPECT_EQ(record.message, "blocking call queryPermission on the main thread: refused");

    bool offMain = false;
    std::thread([&] { offMain = OffMain::allowed("queryPermission"); }).join();
    EXPECT_TRUE(offMain);
    // The count is still 1, so a permitted call logs nothing.
    EXPECT_EQ(sink->records().size(), 1u);
}
