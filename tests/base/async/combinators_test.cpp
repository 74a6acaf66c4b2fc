/*
 * Tests race, whenAll, TaskGroup and the three time-limit wrappers for results, timing and what
 * becomes of cancelled work. Tests run in a World whose clock moves by exact steps, so return
 * times are compared for equality. The worker helper logs how it ended, and its wind-down takes
 * time even after a cancel; log and clock together show whether a combinator waited for the work
 * it cut.
 */
#include "base/async/async.hpp"
#include "base/async/test_world.hpp"
#include "tests/base/async/test_log.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tandro;
using namespace std::chrono_literals;

namespace {

rt::Task<void> plainSleep(rt::Duration d) {
    co_await rt::sleepFor(d);
}

// A pause that cancellation cannot shorten (a spawned task does not share the caller's cancellation).
rt::Task<void> windDown(rt::Duration d) {
    const auto h = rt::spawn(plainSleep(d));
    co_await h.join();
}

// Sleeps for `seconds`; when cut short it takes `windDownSeconds` more before it ends.
rt::Task<std::string> worker(std::string name, double seconds, double windDownSeconds, Log log) {
    // A cancelled sleep returns false instead of throwing, so a cut worker still ends with a
    // value, such as "w (cut)".
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    if (!slept) {
        co_await windDown(rt::secs(windDownSeconds));
        // Written after the wind-down, so a missing entry means the cut work is still winding
        // down.
        log->push_back(name + " ended after cancel");
        co_return name + " (cut)";
    }
    log->push_back(name + " done");
    co_return name;
}

rt::Task<int> failAfter(double seconds, std::string message) {
    // The result of the sleep is ignored, so a cancelled failAfter throws early instead of ending
    // quietly.
    co_await rt::sleepFor(rt::secs(seconds));
    throw std::runtime_error(message);
}

rt::Task<int> valueAfter(double seconds, int value) {
    co_await rt::sleepFor(rt::secs(seconds));
    co_return value;
}

// One valueAfter task per (seconds, value).
std::vector<rt::Task<int>> staggered(std::vector<std::pair<double, int>> plan) {
    std::vector<rt::Task<int>> tasks;
    for (const auto& [seconds, value] : plan) {
        tasks.push_back(valueAfter(seconds, value));
    }
    return tasks;
}

// Counts itself in before the sleep and out after it, so `peak` ends up as the largest number of
// tasks in flight at once.
rt::Task<int> inFlight(std::shared_ptr<int> now, std::shared_ptr<int> peak, double seconds, int value) {
    ++*now;
    *peak = std::max(*peak, *now);
    co_await rt::sleepFor(rt::secs(seconds));
    --*now;
    co_return value;
}

// Runs the tasks in one group and gives their values in completion order.
rt::Task<std::vector<int>> inCompletionOrder(std::vector<rt::Task<int>> tasks, rt::TaskGroupOptions options) {
    rt::TaskGroup<int> group(options);
    for (auto& task : tasks) {
        group.add(std::move(task));
    }
    std::vector<int> order;
    while (true) {
        auto v = co_await group.next();
        // An empty answer means the group has nothing left to give.
        if (!v) {
            break;
        }
        order.push_back(*v);
    }
    co_return order;
}

rt::Task<std::string> failFastGroup(Log log) {
    // One task at a time, failing fast: the second task has to wait for the first, and the first
    // fails.
    rt::TaskGroup<int> group(rt::TaskGroupOptions{1, true});
    group.add(failAfter(1, "first"));
    group.add(valueAfter(1, 2)); // never starts: dropped when the first fails
    std::string seen;
    try {
        while (true) {
            auto v = co_await group.next();
            if (!v) {
                break;
            }
            log->push_back(std::to_string(*v));
        }
    } catch (const std::runtime_error& e) {
        seen = e.what();
    }
    // Stands after the handler because C++ allows no co_await inside a catch block. It must return
    // although one task never ran.
    co_await group.waitAll();
    co_return seen;
}

// Turns the outcome into text so that tests can compare it. std::to_string writes six decimals, so
// a limit of 2 reads "timed out 2.000000".
rt::Task<std::string> timeoutOf(double limit, rt::Task<std::string> work) {
    try {
        std::string v = co_await rt::withTimeout(rt::secs(limit), std::move(work));
        co_return v;
    } catch (const rt::TimedOut& e) {
        co_return "timed out " + std::to_string(rt::toSecs(e.limit()));
    }
}

// Cancelled gets its own text here, so a test can tell whether the wrapper threw it or passed on
// the work's own value.
rt::Task<std::string> inlineTimeoutOf(double limit, rt::Task<std::string> work) {
    try {
        std::string v = co_await rt::withTimeoutInline(rt::secs(limit), std::move(work));
        co_return v;
    } catch (const rt::TimedOut& e) {
        co_return "timed out " + std::to_string(rt::toSecs(e.limit()));
    } catch (const rt::Cancelled&) {
        co_return "cancelled";
    }
}

// Where the work runs, as seen from inside it.
rt::Task<std::string> whereItRuns(const rt::Executor* caller) {
    co_return rt::currentExecutor() == caller ? "caller's executor" : "elsewhere";
}

rt::Task<std::string> deadlineOf(double limit, rt::Task<std::string> work) {
    try {
        std::string v = co_await rt::withDeadlineUnstructured(rt::secs(limit), std::move(work));
        co_return v;
    } catch (const rt::TimedOut&) {
        co_return "timed out";
    } catch (const rt::Cancelled&) {
        co_return "cancelled";
    }
}

} // namespace

TEST(Race, TheLoserIsCancelledAndAwaitedBeforeRaceReturns) {
    rt::test::World world;
    auto log = makeLog();
    const auto t0 = rt::clock().now();
    // At 1 s "fast" wins and "slow" is cut from its sleep; the 2 s wind-down then ends at 3 s. A
    // race that left its loser behind would return at 1 s.
    const std::string winner = world.run(rt::race(worker("fast", 1, 0, log), worker("slow", 5, 2, log)));
    EXPECT_EQ(winner, "fast");
    EXPECT_EQ(*log, (std::vector<std::string>{"fast done", "slow ended after cancel"}));
    EXPECT_EQ(rt::clock().now(), t0 + rt::secs(3)); // returned only after the loser's wind-down
}

TEST(Race, AnExceptionCanWin) {
    rt::test::World world;
    EXPECT_THROW(world.run(rt::race(failAfter(1, "lost"), valueAfter(2, 2))), std::runtime_error);
    // Here the value comes first, at 1 s. The loser still throws when its sleep is cut, and that
    // late error must not replace the 7.
    EXPECT_EQ(world.run(rt::race(failAfter(2, "late"), valueAfter(1, 7))), 7);
}

TEST(WhenAll, GivesValuesInTheOrderGivenAndRethrowsTheFirstError) {
    rt::test::World world;
    // The tasks finish as 10, 20, 30, but each value keeps the place of its task.
    EXPECT_EQ(world.run(rt::whenAll(staggered({{3, 30}, {1, 10}, {2, 20}}))), (std::vector<int>{30, 10, 20}));
    // With no tasks there is nothing to wait for, and the result is an empty vector.
    EXPECT_TRUE(world.run(rt::whenAll(std::vector<rt::Task<int>>{})).empty());

    auto log = makeLog();
    std::vector<rt::Task<std::string>> mixed;
    mixed.push_back(worker("other", 10, 0, log));
    mixed.push_back([]() -> rt::Task<std::string> {
        co_await rt::sleepFor(rt::secs(1));
        throw std::runtime_error("broke");
    }());
    const auto t0 = rt::clock().now();
    EXPECT_THROW(world.run(rt::whenAll(std::move(mixed))), std::runtime_error);
    EXPECT_EQ(*log, (std::vector<std::string>{"other ended after cancel"}));
    // The failure at 1 s cuts the 10 s worker, whose wind-down is zero, so waiting for it adds no
    // time.
    EXPECT_EQ(rt::clock().now(), t0 + rt::secs(1));
}

TEST(TaskGroup, ResultsComeInCompletionOrder) {
    rt::test::World world;
    EXPECT_EQ(world.run(inCompletionOrder(staggered({{3, 3}, {1, 1}, {2, 2}}), {})),
              (std::vector<int>{1, 2, 3}));
}

TEST(TaskGroup, WithLimitFourNeverHasMoreThanFourInFlight) {
    rt::test::World world;
    auto now = std::make_shared<int>(0);
    auto peak = std::make_shared<int>(0);
    std::vector<rt::Task<int>> tasks;
    for (int i = 0; i < 10; ++i) {
        // Sleeps of 1, 1.5 and 2 s free the slots at different moments, so the group has to refill
        // them while others are still running.
        tasks.push_back(inFlight(now, peak, 1.0 + (i % 3) * 0.5, i));
    }
    const auto order = world.run(inCompletionOrder(std::move(tasks), rt::TaskGroupOptions{4, false}));
    EXPECT_EQ(*peak, 4);
    EXPECT_EQ(*now, 0);
    EXPECT_EQ(order.size(), 10u);
}

TEST(TaskGroup, FailFastCancelsTheRestAndDropsWhatHasNotStarted) {
    rt::test::World world;
    auto log = makeLog();
    EXPECT_EQ(world.run(failFastGroup(log)), "first");
    // Had the second task run, its 2 would have been logged.
    EXPECT_TRUE(log->empty());
}

TEST(TaskGroup, ChildrenShareTheOwnersCancellation) {
    rt::test::World world;
    auto log = makeLog();
    // The log is a parameter, not a capture: the lambda object is gone after this statement, while
    // the coroutine runs on and keeps its own copy of the parameter.
    auto owner = rt::spawn(rt::mainQueue(), [](Log log) -> rt::Task<void> {
        rt::TaskGroup<std::string> group;
        group.add(worker("a", 10, 0, log));
        group.add(worker("b", 10, 1, log));
        co_await group.waitAll();
        log->push_back("owner");
    }(log));
    // Brings both children into their sleeps before the cancel. "a" then ends at once and "b"
    // after its 1 s wind-down; "owner" comes last because waitAll holds even a cancelled owner
    // until its children end.
    world.advance(rt::secs(1));
    owner.cancel();
    world.advance(rt::secs(1));
    EXPECT_TRUE(owner.done());
    EXPECT_EQ(*log, (std::vector<std::string>{"a ended after cancel", "b ended after cancel", "owner"}));
}

TEST(Timeouts, WithTimeoutAndWithDeadlineUnstructured) {
    // `returnsAt` is in seconds from the start, and `log` is what must have been written by that
    // moment. `structured` chooses withTimeout over withDeadlineUnstructured.
    struct Case {
        const char* name;
        bool structured;
        double limit;
        double work;
        double windDown;
        std::string result;
        double returnsAt;
        std::vector<std::string> log;
    };
    // With limit 2, work 5 and wind-down 1, the structured call returns at 2 + 1 = 3 s with the
    // worker's entry logged. The unstructured one returns at 2 s, when nothing is logged yet.
    const std::vector<Case> cases = {
        {"in time", true, 2, 1, 0, "w", 1, {"w done"}},
        {"structured waits for the cut work",
         true,
         2,
         5,
         1,
         "timed out 2.000000",
         3,
         {"w ended after cancel"}},
        {"unstructured returns at the deadline", false, 2, 5, 1, "timed out", 2, {}},
        {"unstructured in time", false, 2, 1, 0, "w", 1, {"w done"}},
    };
    for (const auto& c : cases) {
        rt::test::World world;
        auto log = makeLog();
        const auto t0 = rt::clock().now();
        auto work = worker("w", c.work, c.windDown, log);
        const std::string got = world.run(c.structured ? timeoutOf(c.limit, std::move(work))
                                                       : deadlineOf(c.limit, std::move(work)));
        EXPECT_EQ(got, c.result) << c.name;
        EXPECT_EQ(rt::clock().now(), t0 + rt::secs(c.returnsAt)) << c.name;
        EXPECT_EQ(*log, c.log) << c.name;
        // Gives work left behind by the unstructured call time to finish its wind-down.
        world.advance(rt::secs(10));
        if (!c.structured && c.work > c.limit) {
            // The work was asked to stop; its late end is dropped.
            EXPECT_EQ(*log, (std::vector<std::string>{"w ended after cancel"})) << c.name;
        }
    }
}

TEST(Timeouts, InlineTimeoutCutsTheWorkWithinTheCallersTask) {
    struct Case {
        const char* name;
        double limit;
        double work;
        double windDown;
        std::string result;
        double returnsAt;
        std::vector<std::string> log;
    };
    for (const Case& c : std::vector<Case>{
             {"in time", 2, 1, 0, "w", 1, {"w done"}},
             {"waits for the cut work", 2, 5, 1, "timed out 2.000000", 3, {"w ended after cancel"}},
         }) {
        rt::test::World world;
        auto log = makeLog();
        const auto t0 = rt::clock().now();
        EXPECT_EQ(world.run(inlineTimeoutOf(c.limit, worker("w", c.work, c.windDown, log))), c.result)
            << c.name;
        EXPECT_EQ(rt::clock().now(), t0 + rt::secs(c.returnsAt)) << c.name;
        EXPECT_EQ(*log, c.log) << c.name;
    }

    rt::test::World world;
    // Work moved to a task on another executor would answer "elsewhere".
    EXPECT_EQ(world.run(inlineTimeoutOf(5, whereItRuns(&world.main()))), "caller's executor");
    // The caller's cancellation reaches the work and passes through as the work's own end.
    auto log = makeLog();
    // The cancel at 1 s comes well before the 10 s limit, so the time limit plays no part. The
    // worker answers a cancel with a value, so "w (cut)" is expected and not "cancelled".
    auto handle = rt::spawn(world.main(), inlineTimeoutOf(10, worker("w", 20, 0, log)));
    world.advance(rt::secs(1));
    handle.cancel();
    world.runUntilIdle();
    ASSERT_TRUE(handle.done());
    EXPECT_EQ(world.run([](rt::TaskHandle<std::string> h) -> rt::Task<std::string> {
        co_return co_await h.join();
    }(handle)),
              "w (cut)");
    EXPECT_EQ(*log, std::vector<std::string>{"w ended after cancel"});
}

TEST(Timeouts, ACancelledCallerOfWithDeadlineUnstructuredGetsCancelledAtOnce) {
    rt::test::World world;
    auto log = makeLog();
    auto handle = rt::spawn(rt::mainQueue(), deadlineOf(10, worker("w", 20, 5, log)));
    world.advance(rt::secs(1));
    handle.cancel();
    // The clock stands still here, so the worker's 5 s wind-down cannot end. A finished handle
    // with an empty log proves that the caller did not wait for it.
    world.runUntilIdle();
    ASSERT_TRUE(handle.done());
    // The result can only be awaited, so a small coroutine joins the finished handle and hands the
    // text back to the test.
    EXPECT_EQ(world.run([](rt::TaskHandle<std::string> h) -> rt::Task<std::string> {
        std::string v = co_await h.join();
        co_return v;
    }(handle)),
              "cancelled");
    EXPECT_TRUE(log->empty());
}

TEST(Timeouts, TimedOutCarriesItsLimit) {
    const rt::TimedOut e(rt::secs(2.5));
    EXPECT_EQ(e.limit(), rt::secs(2.5));
    // The message writes the limit in short form, unlike the six decimals of the helpers above.
    EXPECT_STREQ(e.what(), "timed out after 2.5 s");
    const tandro::Error& asError = e; // an error like any other; cancellation is not one
    EXPECT_STREQ(asError.what(), "timed out after 2.5 s");
}
