#include "base/async/alarm.hpp"
#include "base/async/clock.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tandro::rt::detail {
namespace {

// The pool's deadline wait on the boot-time clock, which counts a suspend as time passed (the condition
// variable it replaces waited on a clock that stands still then, and woke up to ten seconds late).
TEST(Alarm, EndsAtItsDeadlineOrWhenWoken) {
    Alarm alarm;
    // A deadline already passed ends the wait at once.
    EXPECT_FALSE(alarm.wait(clock().now() - std::chrono::seconds(1)));

    // It ends no earlier than its deadline on the runtime's clock.
    const Instant soon = clock().now() + std::chrono::milliseconds(20);
    EXPECT_FALSE(alarm.wait(soon));
    EXPECT_GE(clock().now(), soon);

    // A wake from another thread ends a far wait; one given before the wait ends the next at once.
    std::thread waker([&] { alarm.wake(); });
    EXPECT_TRUE(alarm.wait(clock().now() + std::chrono::hours(1)));
    waker.join();
    alarm.wake();
    EXPECT_TRUE(alarm.wait(clock().now() + std::chrono::hours(1)));
}

} // namespace
} // namespace tandro::rt::detail
