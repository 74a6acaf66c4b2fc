/*
 * Checks that rt::assertBlockingAllowed ends the program on the main queue and lets the call pass
 * on pools, serial queues and plain threads. The block coroutine carries the check onto whichever
 * executor runs it.
 */
#include "base/async/async.hpp"
#include "base/async/blocking.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace tandro;

namespace {

rt::Task<void> block(const char* what) {
    rt::assertBlockingAllowed(what);
    co_return;
}

} // namespace

TEST(BlockingCallDeathTest, OnTheMainQueueStopsTheProgram) {
    if (!rt::checksBlockingCalls()) {
        GTEST_SKIP() << "a Release build has no thread checks";
    }
    // This style starts the test program afresh for each death test instead of only forking, so
    // threads already running here cannot upset the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            rt::test::World world;
            world.run(block("Secret Service read"));
        },
        "blocking call Secret Service read on the main queue");
    // The real main executor, outside any test world.
    EXPECT_DEATH(rt::test::syncWait(rt::mainQueue(), block("PulseAudio connect")),
                 "blocking call PulseAudio connect on the main queue");
}

TEST(BlockingCall, OffTheMainQueueIsAllowed) {
    {
        rt::test::World world;
        world.run(block("on the pool").on(world.pool()));
        rt::SerialQueue queue("blocking-test");
        // The task itself runs on the main queue; only the job given to run blocks, on the queue's
        // own thread.
        world.run([](rt::SerialQueue* q) -> rt::Task<void> {
            co_await q->run(rt::secs(1), [] { rt::assertBlockingAllowed("on a serial queue"); });
        }(&queue));
        // The test's own body, between runs.
        rt::assertBlockingAllowed("in the test body");
    }
    rt::test::syncWait(rt::pool(), block("on the real pool"));
    std::thread([] { rt::assertBlockingAllowed("on a thread of its own"); }).join();
    // Getting this far is the result: a refused call would have ended the process.
    SUCCEED();
}
