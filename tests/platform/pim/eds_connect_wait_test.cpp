#include "platform/pim/eds_connect_wait.hpp"

#include <gtest/gtest.h>

namespace tandro::platform::eds {
namespace {

using std::chrono::milliseconds;

// A calendar kept on this machine is read at once; another waits for its connection a few seconds of what
// the read has left, and not at all once less than a second is left.
TEST(EdsConnectWait, OnlyACalendarThatConnectsIsWaitedFor) {
    const struct {
        const char* backend;
        milliseconds left;
        std::uint32_t wait;
    } cases[] = {
        {"local", milliseconds(20000), noConnectWait},
        {"contacts", milliseconds(20000), noConnectWait},
        {"caldav", milliseconds(20000), 5},
        {"webcal", milliseconds(3900), 3},
        {"caldav", milliseconds(999), noConnectWait},
        {"caldav", milliseconds(-50), noConnectWait},
        {"", milliseconds(20000), 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectWait(c.backend, c.left), c.wait) << c.backend << " " << c.left.count();
}

} // namespace
} // namespace tandro::platform::eds
