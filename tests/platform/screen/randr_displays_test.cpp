/*
 * Tests the choice of the main display on a fake list, and what the RandR displays report from a
 * virtual X server. The server is started on first use and shared by the tests that need it.
 */
#include "platform/screen/displays.hpp"
#include "platform/screen/fake_displays.hpp"
#include "tests/support/x_server.hpp"

#include <gtest/gtest.h>

namespace tandro::platform::screen {
namespace {

using tandro::test::XServer;

XServer& server() {
    static XServer s("1280x800x24");
    return s;
}

TEST(Displays, MainIsThePrimaryElseTheFirst) {
    // B comes second but is primary, so the flag must win over the order.
    FakeDisplays displays({{"A", 0, 0, 800, 600, false, 1.0}, {"B", 800, 0, 1024, 768, true, 1.0}});
    EXPECT_EQ(displays.main()->name, "B");
    displays.set({{"A", 0, 0, 800, 600, false, 1.0}, {"C", 800, 0, 640, 480, false, 1.0}});
    EXPECT_EQ(displays.main()->name, "A");
    displays.set({});
    EXPECT_FALSE(displays.main());
}

TEST(RandrDisplays, NoServerGivesNoDisplays) {
    // With no server at this display name, the failed connection shows as an empty list, not as an
    // exception.
    auto displays = makeRandrDisplays(":9971");
    EXPECT_TRUE(displays->all().empty());
    EXPECT_FALSE(displays->main());
}

class RandrDisplaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (server().display().empty())
            GTEST_SKIP() << "Xvfb could not be started";
    }
};

TEST_F(RandrDisplaysTest, TheScreenIsOneMonitorAtScaleOne) {
    auto displays = makeRandrDisplays(server().display());
    const auto main = displays->main();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->x, 0);
    EXPECT_EQ(main->y, 0);
    EXPECT_EQ(main->width, 1280);
    EXPECT_EQ(main->height, 800);
    EXPECT_EQ(main->scale, 1.0);
}

} // namespace
} // namespace tandro::platform::screen
