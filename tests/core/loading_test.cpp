/*
 * Runs the loading helpers on a test world whose clock moves only as the tests drive it, so
 * deadlines of many seconds are checked to the exact instant without real waiting. Small
 * coroutines stand in for the work: some sleep, some throw, and one kind reports through a shared
 * Probe whether its sleep was cut short. The tests pass them to withDeadline and parts, then look
 * at the value or error, the time elapsed and what became of the work afterwards. The remaining
 * checks cover how errors turn into words for the screen and what a placeholder shows.
 */
#include "core/loading.hpp"

#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

struct LoadError : Error {
    explicit LoadError(std::string text) : Error(std::move(text)) {}
};

// Has a technical text in what() but no description, so a test can tell whether words() leaks
// "internal" or falls back to the general sentence.
struct NoWords : Error {
    NoWords() : Error("internal") {}
    std::optional<std::string> errorDescription() const override { return std::nullopt; }
};

struct Probe {
    bool finished = false;
    bool cutShort = false;
};

// Cancellation doesn't throw here: sleepFor returns false and the body carries on, so finished is
// set in both cases and only cutShort tells them apart. The probe is shared because the work may
// still be ending after the caller has its answer.
rt::Task<int> sleepy(double seconds, int value, std::shared_ptr<Probe> probe) {
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    probe->cutShort = !slept;
    probe->finished = true;
    co_return value;
}

// The unreachable co_return is what makes this a coroutine. Without it the throw would happen at
// the call, before withDeadline had a task to run.
rt::Task<int> failing(std::string text) {
    throw LoadError(std::move(text));
    co_return 0;
}

// A work whose own error happens to be the runtime's time-out must not read as the deadline passing.
rt::Task<int> innerTimeout() {
    throw rt::TimedOut(rt::secs(1));
    co_return 0;
}

rt::Task<void> sleepVoid(double seconds) {
    co_await rt::sleepFor(rt::secs(seconds));
}

rt::Task<void> failVoid() {
    throw LoadError("Couldn't load sales.");
    co_return;
}

} // namespace

TEST(Loading, WorkWithinTheDeadlineGivesItsValue) {
    rt::test::World world;
    auto probe = std::make_shared<Probe>();
    EXPECT_EQ(world.run(Loading::withDeadline(5, sleepy(1, 42, probe))), 42);
    EXPECT_FALSE(probe->cutShort);
    // After draining, no timer may be left: the 5 s deadline has to go once the work has answered
    // at 1 s.
    world.runUntilIdle();
    EXPECT_EQ(world.nextDeadline(), std::nullopt);
}

TEST(Loading, TheWorksOwnErrorComesBack) {
    rt::test::World world;
    EXPECT_THROW(world.run(Loading::withDeadline(5, failing("nope"))), LoadError);
    EXPECT_THROW(world.run(Loading::withDeadline(5, innerTimeout())), rt::TimedOut);
}

TEST(Loading, PastTheDeadlineTimesOutAndCancelsTheWork) {
    rt::test::World world;
    auto probe = std::make_shared<Probe>();
    const auto start = world.now();
    try {
        world.run(Loading::withDeadline(2.5, sleepy(10, 1, probe)));
        FAIL() << "no time-out";
    } catch (const Loading::TimedOut& error) {
        EXPECT_EQ(error.seconds, 2.5);
        EXPECT_STREQ(error.what(), "tandro didn't answer in time.");
        EXPECT_EQ(error.errorDescription(), "tandro didn't answer in time.");
    }
    EXPECT_EQ(world.now() - start, rt::secs(2.5));
    // The probe is read only once the world is idle, so the test doesn't depend on whether the
    // work unwinds before or after the caller gets its time-out.
    world.runUntilIdle();
    EXPECT_TRUE(probe->finished);
    EXPECT_TRUE(probe->cutShort);
    EXPECT_EQ(Loading::TimedOut(3), Loading::TimedOut(3));
    EXPECT_FALSE(Loading::TimedOut(3) == Loading::TimedOut(4));
}

// The sleep and the deadline are both due at time zero, so either outcome is accepted; what
// matters is that the call ends with one of them.
TEST(Loading, AZeroDeadlineGivesWhicheverComesFirst) {
    rt::test::World world;
    auto probe = std::make_shared<Probe>();
    try {
        EXPECT_EQ(world.run(Loading::withDeadline(0, sleepy(0, 3, probe))), 3);
    } catch (const Loading::TimedOut& error) {
        EXPECT_EQ(error.seconds, 0);
    }
}

TEST(Loading, ACancelledCallerGetsCancellationAtOnce) {
    rt::test::World world;
    auto probe = std::make_shared<Probe>();
    auto handle = rt::spawn(world.main(), Loading::withDeadline(20, sleepy(10, 1, probe)));
    world.advance(rt::secs(1));
    EXPECT_FALSE(handle.done());
    handle.cancel();
    world.runUntilIdle();
    EXPECT_TRUE(handle.done());
    EXPECT_TRUE(probe->cutShort);
    // The handle is a parameter, not a capture, so the coroutine's own frame holds it; a capture
    // would live in the closure object instead.
    EXPECT_THROW(
        world.run([](rt::TaskHandle<int> h) -> rt::Task<int> { co_return co_await h.join(); }(handle)),
        rt::Cancelled);
}

// One part fails at once, one needs 60 s and one 1 s. The whole call takes 20 s, not 21, so the
// parts run side by side under the same deadline, and the part that works leaves no entry.
TEST(Loading, PartsGivesTheWordsOfTheFailures) {
    rt::test::World world;
    std::map<std::string, Loading::Part> parts{
        {"fails", [] { return failVoid(); }},
        {"overruns", [] { return sleepVoid(60); }},
        {"works", [] { return sleepVoid(1); }},
    };
    const auto start = world.now();
    auto failures = world.run(Loading::parts(parts, 20));
    EXPECT_EQ(failures, (std::map<std::string, std::string>{{"fails", "Couldn't load sales."},
                                                            {"overruns", "tandro didn't answer in time."}}));
    EXPECT_EQ(world.now() - start, rt::secs(20));
    EXPECT_TRUE(world.run(Loading::parts(std::map<int, Loading::Part>{}, 20)).empty());
}

TEST(Loading, ACancelledPartsCallGivesAnEmptyMap) {
    rt::test::World world;
    std::map<int, Loading::Part> parts{{1, [] { return failVoid(); }}, {2, [] { return sleepVoid(60); }}};
    auto handle = rt::spawn(world.main(), Loading::parts(parts, 20));
    // By 1 s the first part has already failed, yet the cancelled call gives an empty map rather
    // than that failure, and joining it doesn't throw.
    world.advance(rt::secs(1));
    handle.cancel();
    world.runUntilIdle();
    ASSERT_TRUE(handle.done());
    auto failures =
        world.run([](rt::TaskHandle<std::map<int, std::string>> h) -> rt::Task<std::map<int, std::string>> {
            co_return co_await h.join();
        }(handle));
    EXPECT_TRUE(failures.empty());
}

TEST(Loading, Words) {
    EXPECT_EQ(Loading::words(LoadError("Try again.")), "Try again.");
    // A description that is present but empty gets a different sentence from one that is missing,
    // as in the NoWords case.
    EXPECT_EQ(Loading::words(LoadError("")), "That didn't load.");
    EXPECT_EQ(Loading::words(NoWords()), "The operation couldn't be completed.");
    EXPECT_EQ(Loading::words(std::runtime_error("technical")), "The operation couldn't be completed.");
    EXPECT_EQ(Loading::words(std::make_exception_ptr(rt::Cancelled{})),
              "The operation couldn't be completed.");
    // Anything can be thrown in C++, so words() must also cope with a pointer to something that
    // isn't a std::exception.
    EXPECT_EQ(Loading::words(std::make_exception_ptr(42)), "The operation couldn't be completed.");
    EXPECT_EQ(Loading::words(std::make_exception_ptr(Loading::TimedOut(1))), "tandro didn't answer in time.");
}

TEST(Loading, PlaceholderNotSignedInAndDates) {
    EXPECT_EQ(Loading::placeholder(std::nullopt), Loading::Placeholder(Loading::Spinner{}));
    EXPECT_EQ(Loading::placeholder(""), Loading::Placeholder(Loading::Spinner{}));
    EXPECT_EQ(Loading::placeholder("Offline"), Loading::Placeholder(Loading::Failed{"Offline"}));
    EXPECT_EQ(Loading::notSignedIn("Mac", "your day"),
              "This Mac isn't signed in to tandro, so your day can't load.");
    EXPECT_EQ(Loading::msDate(1500), WallTime{} + std::chrono::milliseconds(1500));
    EXPECT_EQ(Loading::screenDeadline, 20);
}
