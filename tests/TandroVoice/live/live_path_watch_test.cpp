/*
 * Pins how network path reports reach the path policy, what the real Linux monitor delivers, and
 * how a process start time is read from kernel text. The first test pushes paths into a fake
 * monitor and drains a test world, so it decides when each report arrives. The second runs the
 * real monitor and has to wait with a lock and a timeout. The clock tests feed fixed strings and
 * times to static functions, then check once against the running process.
 */
#include "TandroVoice/live/live_path_watch.hpp"
#include "TandroVoice/live/live_process_clock.hpp"
#include "base/async/test_world.hpp"
#include "platform/live_system/fake_path_monitor.hpp"
#include "platform/live_system/process_start.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::voice;
using platform::NetworkPath;

TEST(LivePathWatch, HandsPathsToTheMainQueueAndDrivesThePolicy) {
    rt::test::World world;
    auto monitor = std::make_unique<platform::FakePathMonitor>();
    // Fetched before the move below, since the watch owns the monitor from then on and this shared
    // state is the only way left to push paths and see the flags.
    const auto state = monitor->state();
    LivePathPolicy policy;
    std::vector<LivePathPolicy::Action> actions;
    LivePathWatch watch(std::move(monitor), [&](LivePathPolicy::Path path) {
        actions.push_back(policy.update(std::move(path)));
    });
    ASSERT_TRUE(state->started);

    const auto push = [&](NetworkPath path) { platform::FakePathMonitor::pushTo(*state, path); };
    push({true, {"eth0"}});
    EXPECT_TRUE(actions.empty()); // not inline: it waits for the main queue
    world.runUntilIdle();
    push({false, {"eth0"}});
    push({true, {"wlan0"}});
    // A repeated interface name is not a new network, so this gives none. The policy still stores
    // the list as it came, duplicate included.
    push({true, {"wlan0", "wlan0"}});
    world.runUntilIdle();
    using A = LivePathPolicy::Action;
    EXPECT_EQ(actions, (std::vector<A>{A::none, A::offline, A::resumeNow, A::none}));
    EXPECT_EQ(policy.last, (LivePathPolicy::Path{true, {"wlan0", "wlan0"}}));

    // Queued before the cancel but not yet delivered, so the count must stay at four.
    push({false, {}});
    watch.cancel();
    world.runUntilIdle();
    EXPECT_EQ(actions.size(), 4u); // what was on its way is dropped
    EXPECT_TRUE(state->cancelled);
}

TEST(LivePathWatch, TheLinuxMonitorReportsTheCurrentPathAndStops) {
    auto monitor = platform::makeLinuxPathMonitor("tandro.live-path");
    std::mutex lock;
    std::condition_variable arrived;
    std::optional<NetworkPath> first;
    monitor->start([&](NetworkPath path) {
        const std::lock_guard guard(lock);
        // Later reports must not replace the first while the test reads it below.
        if (!first) {
            first = std::move(path);
        }
        arrived.notify_all();
    });
    std::unique_lock guard(lock);
    ASSERT_TRUE(arrived.wait_for(guard, std::chrono::seconds(5), [&] { return first.has_value(); }));
    for (const auto& name : first->interfaces) {
        EXPECT_NE(name, "lo");
    }
    if (first->satisfied) {
        EXPECT_FALSE(first->interfaces.empty());
    }
    // A report arriving now needs this mutex, so it is released before the monitor is stopped.
    guard.unlock();
    monitor->cancel();
    // Cancelling twice has to be harmless.
    monitor->cancel();
}

TEST(LiveProcessClock, ReadsTheStartFromTheKernel) {
    // The command name holds a space and a closing bracket, so fields count from the last bracket:
    // S is field 3, the numbers 1 to 18 are fields 4 to 21, and 987654 is field 22, the start in
    // ticks.
    EXPECT_EQ(
        platform::startTicksFromStat("1234 (a b) c) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 987654 "
                                     "19 20"),
        987654);
    EXPECT_EQ(platform::startTicksFromStat("1 (x) S 2 3"), std::nullopt);
    EXPECT_EQ(platform::startTicksFromStat("garbage"), std::nullopt);
    EXPECT_EQ(platform::bootTimeFromStat("cpu 1 2\nbtime 1700000000\nprocesses 5\n"), 1700000000);
    EXPECT_EQ(platform::bootTimeFromStat("cpu 1 2\n"), std::nullopt);

    const auto start = LiveProcessClock::processStart();
    ASSERT_TRUE(start);
    const auto now = std::chrono::time_point_cast<rt::Duration>(std::chrono::system_clock::now());
    // The kernel gives boot time in whole seconds, so the sum may land slightly ahead of now.
    EXPECT_LE(*start, now + std::chrono::seconds(2));
    EXPECT_GT(*start, now - std::chrono::hours(24 * 365));
}

TEST(LiveProcessClock, ColdLaunchWindow) {
    const rt::WallTime start(std::chrono::seconds(1000));
    // The window is half open: 9.9 s after the start still counts as a cold launch, exactly 10 s
    // does not.
    EXPECT_EQ(LiveProcessClock::coldLaunchStart(10, start + rt::secs(9.9), start), start);
    EXPECT_EQ(LiveProcessClock::coldLaunchStart(10, start + rt::secs(10), start), std::nullopt);
    EXPECT_EQ(LiveProcessClock::coldLaunchStart(10, start, std::nullopt), std::nullopt);
}
