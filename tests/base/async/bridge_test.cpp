/*
 * Tests the bridge from callbacks to coroutines: a OneShot takes one value or error, from any
 * thread, and resumes its waiter on the waiter's executor. awaitCallback hands a OneShot to a
 * starter function and awaits its answer.
 */
#include "base/async/async.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

using namespace tandro;

namespace {

rt::Task<int> waitShot(rt::OneShot<int> shot) {
    const int v = co_await shot.wait();
    co_return v;
}

struct Where {
    int value = 0;
    bool onMain = false;
};

rt::Task<Where> callbackFromAnotherThread() {
    std::thread worker;
    // The thread object lives in the coroutine's frame, so it outlasts the starter. It must be
    // joined before the frame ends, since destroying a joinable std::thread terminates the
    // program.
    const int v = co_await rt::awaitCallback<int>([&worker](rt::OneShot<int> done) {
        worker = std::thread([done] {
            done.resolve(42);
            done.resolve(7); // dropped: the first answer wins
        });
    });
    Where w{v, rt::mainQueue().isCurrent()};
    worker.join();
    co_return w;
}

} // namespace

TEST(OneShot, FirstResolutionWins) {
    rt::test::World world;
    rt::OneShot<int> shot;
    auto h = rt::spawn(rt::mainQueue(), waitShot(shot));
    // Lets the waiter reach its co_await, so that the resolve below meets a suspended task.
    world.runUntilIdle();
    EXPECT_FALSE(h.done());
    EXPECT_TRUE(shot.resolve(1));
    EXPECT_FALSE(shot.resolve(2));
    EXPECT_FALSE(shot.fail(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_FALSE(h.done()) << "the resumption is posted, never inline";
    world.runUntilIdle();
    EXPECT_EQ(world.run(waitShot(shot)), 1) << "an already resolved one-shot answers at once";

    rt::OneShot<int> failing;
    // The error is set before anyone waits, and must be kept for the later waiter.
    failing.fail(std::make_exception_ptr(std::runtime_error("no")));
    EXPECT_THROW(world.run(waitShot(failing)), std::runtime_error);
}

TEST(OneShot, ResumesOnTheWaitersExecutorAfterAForeignThread) {
    rt::test::World world;
    const Where w = world.run(callbackFromAnotherThread());
    EXPECT_EQ(w.value, 42);
    EXPECT_TRUE(w.onMain);
}

TEST(AwaitCallback, SynchronousAnswersAndThrowingStarters) {
    rt::test::World world;
    // The answer arrives inside the starter, before it has returned, and must not be lost.
    EXPECT_EQ(world.run([]() -> rt::Task<int> {
        const int v = co_await rt::awaitCallback<int>([](rt::OneShot<int> done) { done.resolve(5); });
        co_return v;
    }()),
              5);
    // A starter that throws never answers, so its exception has to end the wait.
    EXPECT_THROW(world.run([]() -> rt::Task<void> {
        co_await rt::awaitCallback<void>([](rt::OneShot<void>) { throw std::runtime_error("refused"); });
    }()),
                 std::runtime_error);
}
