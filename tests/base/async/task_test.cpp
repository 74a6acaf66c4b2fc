/*
 * Exercises coroutine tasks, which stay idle until they are awaited or spawned, and the handles
 * that cancel and join spawned ones. Cancellation is cooperative: it cuts a sleep, and the task
 * itself has to look at the result or at rt::cancelled() to stop. An awaited child shares its
 * parent's cancellation, while a spawned task has its own. The tests step virtual time to place
 * each cancel at a chosen point in a sleep.
 */
#include "base/async/async.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tandro;
using namespace std::chrono_literals;

namespace {

rt::Task<int> answer(int v) {
    co_return v;
}

rt::Task<int> sum(int a, int b) {
    const int x = co_await answer(a);
    const int y = co_await answer(b);
    co_return x + y;
}

rt::Task<int> fails(std::string message) {
    // Suspends first, so the exception is thrown after a resume and still has to find its way to
    // the awaiting task.
    co_await rt::sleepFor(rt::secs(1));
    throw std::runtime_error(message);
}

rt::Task<std::string> catches() {
    try {
        // The child's exception surfaces at this co_await, inside the try block, as it would from
        // a plain call.
        co_await fails("boom");
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "not thrown";
}

rt::Task<void> setFlag(std::shared_ptr<bool> flag) {
    *flag = true;
    co_return;
}

rt::Task<bool> sleeper(rt::Duration d) {
    co_return co_await rt::sleepFor(d);
}

// Logs two facts: how the sleep ended and whether the task itself counts as cancelled. A cancelled
// run gives "cut", "cancelled" and an undisturbed one "slept", "running".
rt::Task<void> recordCancel(std::shared_ptr<std::vector<std::string>> log) {
    const bool slept = co_await rt::sleepFor(rt::secs(10));
    log->push_back(slept ? "slept" : "cut");
    log->push_back(rt::cancelled() ? "cancelled" : "running");
}

// Only awaits, so a cancel of this task shows in the log only if it reaches the child through the
// await.
rt::Task<void> parentOf(std::shared_ptr<std::vector<std::string>> log) {
    co_await recordCancel(log);
}

rt::Task<int> countTicks(std::shared_ptr<int> ticks) {
    // Stops a task that was cancelled before its first sleep. The check after the sleep handles a
    // cancel in the middle of one, so a second cut short is not counted as a tick.
    while (!rt::cancelled()) {
        const bool slept = co_await rt::sleepFor(rt::secs(1));
        if (!slept) {
            break;
        }
        ++*ticks;
    }
    co_return *ticks;
}

} // namespace

TEST(Task, AwaitsNestedTasksAndRethrowsAtTheAwait) {
    rt::test::World world;
    EXPECT_EQ(world.run(sum(2, 3)), 5);
    EXPECT_EQ(world.run(catches()), "caught boom");
    EXPECT_THROW(world.run(fails("x")), std::runtime_error);
}

TEST(Task, IsLazyUntilAwaitedOrSpawned) {
    rt::test::World world;
    auto flag = std::make_shared<bool>(false);
    {
        // Created and destroyed without being awaited: neither running the world nor destroying
        // the task may run the body.
        auto task = setFlag(flag);
        world.runUntilIdle();
        EXPECT_FALSE(*flag);
    }
    world.runUntilIdle();
    EXPECT_FALSE(*flag);
}

TEST(Spawn, NeverRunsInlineAndDroppingTheHandleDoesNotCancel) {
    rt::test::World world;
    auto flag = std::make_shared<bool>(false);
    {
        auto handle = rt::spawn(rt::mainQueue(), setFlag(flag));
        // The task has only been queued; its body waits for the world to run, by which time the
        // handle is already gone.
        EXPECT_FALSE(*flag);
        EXPECT_FALSE(handle.done());
    }
    world.runUntilIdle();
    EXPECT_TRUE(*flag);
}

TEST(Spawn, HandleCancelsAndJoins) {
    rt::test::World world;
    auto ticks = std::make_shared<int>(0);
    auto handle = rt::spawn(rt::mainQueue(), countTicks(ticks));
    world.advance(rt::secs(3));
    EXPECT_EQ(*ticks, 3);
    // Arrives during the fourth sleep. countTicks leaves its loop and returns normally, so the
    // join below gives 3 and does not throw.
    handle.cancel();
    world.runUntilIdle();
    EXPECT_TRUE(handle.done());
    // The handle is an argument and not a capture, so a copy lives in the coroutine's frame after
    // the temporary lambda is gone.
    EXPECT_EQ(world.run([](rt::TaskHandle<int> h) -> rt::Task<int> { co_return co_await h.join(); }(handle)),
              3);
}

TEST(Spawn, DoesNotInheritCancellationButAwaitedChildrenDo) {
    rt::test::World world;
    auto awaitedLog = std::make_shared<std::vector<std::string>>();
    auto parent = rt::spawn(rt::mainQueue(), parentOf(awaitedLog));
    world.runUntilIdle();
    parent.cancel();
    world.runUntilIdle();
    EXPECT_EQ(*awaitedLog, (std::vector<std::string>{"cut", "cancelled"}));

    auto spawnedLog = std::make_shared<std::vector<std::string>>();
    rt::TaskHandle<void> inner;
    auto outer = rt::spawn(
        rt::mainQueue(),
        [](std::shared_ptr<std::vector<std::string>> log, rt::TaskHandle<void>* out) -> rt::Task<void> {
            *out = rt::spawn(recordCancel(log));
            co_await rt::sleepFor(rt::secs(100));
        }(spawnedLog, &inner));
    world.runUntilIdle();
    outer.cancel();
    world.runUntilIdle();
    EXPECT_TRUE(outer.done());
    // The inner task is still in its 10 s sleep; a cancel passed down from outer would have logged
    // "cut" by now.
    EXPECT_TRUE(spawnedLog->empty());
    world.advance(rt::secs(10));
    EXPECT_EQ(*spawnedLog, (std::vector<std::string>{"slept", "running"}));
}

TEST(Sleep, EndsExactlyAtItsDeadline) {
    rt::test::World world;
    auto handle = rt::spawn(rt::mainQueue(), sleeper(rt::secs(3.0)));
    // One nanosecond short of the deadline the task must still be asleep, so rounding in either
    // direction would fail one of the two checks.
    world.advance(rt::secs(3.0) - 1ns);
    EXPECT_FALSE(handle.done());
    world.advance(1ns);
    EXPECT_TRUE(handle.done());
}

TEST(Sleep, CutByCancellationReturnsFalseAndNeverThrows) {
    rt::test::World world;
    auto handle = rt::spawn(rt::mainQueue(), sleeper(rt::secs(5)));
    world.advance(rt::secs(1));
    handle.cancel();
    world.runUntilIdle();
    ASSERT_TRUE(handle.done());
    EXPECT_FALSE(
        world.run([](rt::TaskHandle<bool> h) -> rt::Task<bool> { co_return co_await h.join(); }(handle)));
    // The world's clock starts one hour after its epoch. Only the 1 s advance was added, so
    // neither the cut sleep nor the join waited out the remaining 4 s.
    EXPECT_EQ(world.now().time_since_epoch(), rt::Duration(std::chrono::hours(1)) + rt::secs(1));
}

TEST(Sleep, AlreadyCancelledTaskDoesNotSleep) {
    rt::test::World world;
    auto ticks = std::make_shared<int>(0);
    auto handle = rt::spawn(rt::mainQueue(), countTicks(ticks));
    // The task has not run yet. Its loop condition is false at the first look, so it sets no timer
    // and counts no tick.
    handle.cancel();
    world.runUntilIdle();
    EXPECT_TRUE(handle.done());
    EXPECT_EQ(*ticks, 0);
    EXPECT_FALSE(world.nextDeadline());
}

TEST(Cancellation, ThrowIfCancelledThrowsCancelled) {
    rt::test::World world;
    // Outside a task there is nothing to cancel: the query is false and the throwing form does
    // nothing.
    EXPECT_FALSE(rt::cancelled());
    EXPECT_NO_THROW(rt::throwIfCancelled());
    auto handle = rt::spawn(rt::mainQueue(), []() -> rt::Task<int> {
        // The cancel makes this return early, without throwing and with the result ignored. The
        // exception comes from the next line and reaches the test through the join.
        co_await rt::sleepFor(rt::secs(1));
        rt::throwIfCancelled();
        co_return 1;
    }());
    handle.cancel();
    EXPECT_THROW(
        world.run([](rt::TaskHandle<int> h) -> rt::Task<int> { co_return co_await h.join(); }(handle)),
        rt::Cancelled);
}

TEST(Task, ResumesOnItsOwnExecutorAfterAChildOnAnother) {
    rt::test::World world;
    auto onPool = []() -> rt::Task<bool> {
        // Suspends once so that the check below is made after a resume, which must come back to
        // the pool as well.
        co_await rt::sleepFor(rt::secs(1));
        co_return rt::pool().isCurrent();
    };
    auto check = [](rt::Task<bool> child) -> rt::Task<std::vector<bool>> {
        std::vector<bool> seen;
        seen.push_back(rt::mainQueue().isCurrent());
        // Picks the pool for the child only. The parent is suspended meanwhile and must resume on
        // the main queue, as the third entry checks.
        const bool childOnPool = co_await std::move(child).on(rt::pool());
        seen.push_back(childOnPool);
        seen.push_back(rt::mainQueue().isCurrent());
        co_return seen;
    };
    EXPECT_EQ(world.run(check(onPool())), (std::vector<bool>{true, true, true}));
}
