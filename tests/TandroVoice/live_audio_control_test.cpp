/*
 * Exercises a queue that runs audio control jobs one after another under a watchdog. Jobs enter
 * through async, or through sync when the caller waits for a result. A test World supplies the
 * time, and results are read from the stall counter, the stall handler and a captured log. Tests
 * whose jobs sleep ask for real threads and advance past the job's end before they drain the
 * queue.
 */
#include "TandroVoice/audio/live_audio_control.hpp"
#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tandro::voice {
namespace {

struct ControlTest : ::testing::Test {
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped{sink};
};

TEST_F(ControlTest, ErrorText) {
    EXPECT_STREQ(LiveAudioControlError("start").what(), "The audio engine didn't start in time.");
}

TEST_F(ControlTest, JobsRunInOrderAndQuickOnesLeaveNoTrace) {
    rt::test::World world;
    LiveAudioControl control("test.audio-control", LiveAudioControl::watchdogSeconds);
    std::vector<int> order;
    control.async("a", [&] { order.push_back(1); });
    control.async("b", [&] { order.push_back(2); });
    // sync queues behind a and b, so its return also means both have finished and order can be
    // read without a lock.
    const auto outcome = control.sync("c", 4, [&] {
        order.push_back(3);
        return 7;
    });
    ASSERT_FALSE(outcome.timedOut());
    EXPECT_EQ(*outcome.done, 7);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(control.drain(1));
    world.advance(rt::secs(5));
    EXPECT_EQ(control.stalls(), 0);
    EXPECT_TRUE(sink->messages().empty());
}

TEST_F(ControlTest, SyncOnItsOwnQueueRunsAtOnce) {
    rt::test::World world;
    LiveAudioControl control("test.audio-control", 1);
    const auto outer = control.sync("outer", 1, [&] {
        EXPECT_TRUE(control.isCurrent());
        // The outer job occupies the queue, so an inner job that had to queue would wait for a
        // turn that can't come. It runs in place instead, and 5 + 1 gives 6.
        return *control.sync("inner", 1, [] { return 5; }).done + 1;
    });
    EXPECT_EQ(*outer.done, 6);
    EXPECT_FALSE(control.isCurrent());
}

TEST_F(ControlTest, WatchdogCountsASlowJobOnce) {
    rt::test::World world(rt::test::World::Threads::real);
    LiveAudioControl control("test.audio-control", 1);
    // The 1.5 s job passes the 1 s watchdog, and the 2 s advance covers both the stall and the
    // end.
    control.async("start", [] { rt::blockingSleep(rt::secs(1.5)); });
    world.advance(rt::secs(2));
    ASSERT_TRUE(control.drain(1));
    EXPECT_EQ(control.stalls(), 1);
    EXPECT_EQ(control.lastStall(), "start");
    // Comparing the whole list also catches a watchdog line that is repeated.
    EXPECT_EQ(
        sink->messages(),
        (std::vector<std::string>{
            "[audio] watchdog: start has run 1000 ms on the audio control queue (the engine may be wedged)",
            "[audio] start finished after 1500 ms"}));
}

TEST_F(ControlTest, StallHandlerReplacesTheFaultLine) {
    rt::test::World world(rt::test::World::Threads::real);
    LiveAudioControl control("test.audio-control", 1);
    std::vector<std::pair<std::string, double>> stalls;
    control.setOnStall([&](const std::string& label, double s) { stalls.emplace_back(label, s); });
    control.async("play", [] { rt::blockingSleep(rt::secs(1.2)); });
    world.advance(rt::secs(2));
    ASSERT_TRUE(control.drain(1));
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_EQ(stalls[0].first, "play");
    EXPECT_EQ(sink->messages(), std::vector<std::string>{"[audio] play finished after 1200 ms"});
}

TEST_F(ControlTest, AJobOfExactlyTheWatchdogStillLogsItsEnd) {
    rt::test::World world(rt::test::World::Threads::real);
    LiveAudioControl control("test.audio-control", 1);
    control.setOnStall([](const std::string&, double) {});
    // Job end and watchdog limit fall on the same instant, 1 s, and the finish line must still
    // appear.
    control.async("flush", [] { rt::blockingSleep(rt::secs(1)); });
    world.advance(rt::secs(2));
    ASSERT_TRUE(control.drain(1));
    EXPECT_TRUE(sink->contains("[audio] flush finished after 1000 ms"));
}

TEST_F(ControlTest, SyncGivesUpAtItsDeadlineAndDropsTheLateResult) {
    rt::test::World world(rt::test::World::Threads::real);
    LiveAudioControl control("test.audio-control", 1);
    control.async("busy", [] { rt::blockingSleep(rt::secs(10)); });
    // The job sets this after sync has given up, so it has to live until the drain at the end.
    std::atomic<bool> ran{false};
    std::optional<LiveAudioControl::Outcome<int>> outcome;
    // sync blocks its thread until the deadline, and this thread must stay free to move the clock.
    std::thread caller([&] {
        outcome = control.sync("start", 4, [&] {
            ran = true;
            return 1;
        });
    });
    world.waitUntilParked(2); // the busy job and the waiting caller
    world.advance(rt::secs(4));
    caller.join();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->timedOut());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(sink->contains("[audio] start didn't finish within 4000 ms; carrying on without waiting"));
    // 4 + 7 = 11 s, past the end of the busy job at 10 s, which lets the abandoned job have its
    // turn.
    world.advance(rt::secs(7));
    EXPECT_TRUE(control.drain(1));
    EXPECT_TRUE(ran) << "the job still ran, later";
}

} // namespace
} // namespace tandro::voice
