/*
 * Checks SharedMonitor through the lid and default input monitors, with fake devices in place of
 * the system. Any number of subscribers share one watch on the source; it starts with the first
 * and ends with the last. Subscribing, cancelling and device changes take effect for listeners
 * through queued work, so the tests call runUntilIdle() before they look at the results.
 */
#include "device/calls/lid_and_input_monitors.hpp"

#include "base/async/test_world.hpp"
#include "platform/audio/fake_default_input.hpp"
#include "platform/power/fake_power.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::DefaultInputInfo;

// Members are destroyed in reverse order, so the monitor goes first and the world that runs its
// work goes last.
struct SharedMonitorTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<platform::FakePower> power = std::make_shared<platform::FakePower>();
    std::shared_ptr<SharedMonitor<bool>> lid = ClamshellMonitor::make(power);
};

TEST_F(SharedMonitorTest, TwoSubscribersShareOneWatchAndHearEachChangeOnce) {
    std::vector<bool> a, b;
    auto first = lid->subscribe([&](bool closed) { a.push_back(closed); });
    auto second = lid->subscribe([&](bool closed) { b.push_back(closed); });
    world.runUntilIdle();
    EXPECT_EQ(power->watchCount(), 1u);
    EXPECT_EQ(a, std::vector<bool>{false});
    EXPECT_EQ(b, std::vector<bool>{false});

    // Notices that read the same state give one change; quick flips alternate.
    power->setLidClosed(true);
    // All four notices are queued before any is delivered. A monitor that read the state only on
    // delivery would see just the last one and lose the false in between.
    power->setLidClosed(true);
    power->setLidClosed(false);
    power->setLidClosed(true);
    world.runUntilIdle();
    EXPECT_EQ(a, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(b, a);
    EXPECT_TRUE(lid->current());
}

TEST_F(SharedMonitorTest, TheLastCancelStopsTheWatchAndForgetsTheValue) {
    std::vector<bool> a;
    auto first = lid->subscribe([&](bool closed) { a.push_back(closed); });
    auto second = lid->subscribe([](bool) {});
    world.runUntilIdle();
    first->cancel();
    world.runUntilIdle();
    EXPECT_TRUE(lid->isWatching());
    EXPECT_EQ(power->watchCount(), 1u);
    // Dropping the handle cancels like cancel() does; the second reset acts on an empty pointer.
    second.reset();
    second.reset();
    world.runUntilIdle();
    EXPECT_FALSE(lid->isWatching());
    EXPECT_EQ(power->watchCount(), 0u);
    power->setLidClosed(true);
    EXPECT_TRUE(lid->current()); // read from the system now
    world.runUntilIdle();
    // The change to true came after this subscriber had cancelled, so it heard only the first
    // value.
    EXPECT_EQ(a, std::vector<bool>{false});
    // Cancelling twice is allowed, and this handle outlives the monitor released on the next line.
    first->cancel();
    lid.reset();
    world.runUntilIdle();
}

TEST_F(SharedMonitorTest, TheDefaultInputReportsEachNewDeviceAndNoneAsZero) {
    auto input = std::make_shared<platform::FakeDefaultInput>();
    input->set({3, true});
    auto monitor = DefaultInputMonitor::make(input);
    std::vector<DefaultInputInfo> heard;
    auto sub = monitor->subscribe([&](const DefaultInputInfo& info) { heard.push_back(info); });
    world.runUntilIdle();
    input->set({4, true}); // another headset: bluetooth stays true
    input->set({4, true});
    input->set({4, false});
    input->set({});
    world.runUntilIdle();
    // The first entry is the device present at subscription. The repeated {4, true} adds nothing,
    // while a new id or a new bluetooth flag alone is a change.
    EXPECT_EQ(heard, (std::vector<DefaultInputInfo>{{3, true}, {4, true}, {4, false}, {0, false}}));
    sub.reset();
    world.runUntilIdle();
    EXPECT_EQ(input->watchCount(), 0u);
    EXPECT_TRUE(DefaultInputMonitor::isBluetooth("bluetooth"));
    EXPECT_FALSE(DefaultInputMonitor::isBluetooth("usb"));
}

} // namespace
} // namespace tandro::device
