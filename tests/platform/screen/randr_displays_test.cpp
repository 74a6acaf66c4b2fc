#include "platform/screen/displays.hpp"
#include "platform/screen/fake_displays.hpp"
#include "tests/support/x_server.hpp"

#include <xcb/randr.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tandro::platform::screen {
namespace {

using tandro::test::XServer;

XServer& server() {
    static XServer s("1280x800x24");
    return s;
}

TEST(Displays, MainIsThePrimaryElseTheFirst) {
    FakeDisplays displays({{"A", 0, 0, 800, 600, false, 1.0}, {"B", 800, 0, 1024, 768, true, 1.0}});
    EXPECT_EQ(displays.main()->name, "B");
    displays.set({{"A", 0, 0, 800, 600, false, 1.0}, {"C", 800, 0, 640, 480, false, 1.0}});
    EXPECT_EQ(displays.main()->name, "A");
    displays.set({});
    EXPECT_FALSE(displays.main());
}

TEST(RandrDisplays, NoServerGivesNoDisplays) {
    auto displays = makeRandrDisplays(":9971");
    EXPECT_TRUE(displays->all().empty());
    EXPECT_FALSE(displays->main());
}

class RandrDisplaysTest : public ::testing::Test {
protected:
    void SetUp() override {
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

// Two monitors side by side, the right one primary, as a desktop with two screens sets them.
TEST_F(RandrDisplaysTest, ThePrimaryMonitorIsMain) {
    xcb_connection_t* c = xcb_connect(server().display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    auto atom = [&](const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    };
    const xcb_atom_t left = atom("LEFT-1"), right = atom("RIGHT-1");
    xcb_randr_monitor_info_t info{};
    info.name = left;
    info.primary = 0;
    info.automatic = 0;
    info.nOutput = 0;
    info.x = 0;
    info.y = 0;
    info.width = 640;
    info.height = 800;
    info.width_in_millimeters = 160;
    info.height_in_millimeters = 200;
    xcb_randr_set_monitor(c, root, &info);
    info.name = right;
    info.primary = 1;
    info.x = 640;
    xcb_randr_set_monitor(c, root, &info);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    auto displays = makeRandrDisplays(server().display());
    const auto all = displays->all();
    auto main = displays->main();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->name, "RIGHT-1");
    EXPECT_EQ(main->x, 640);
    EXPECT_EQ(main->width, 640);
    EXPECT_TRUE(main->primary);
    bool sawLeft = false;
    for (const auto& d : all)
        sawLeft = sawLeft || (d.name == "LEFT-1" && !d.primary && d.x == 0);
    EXPECT_TRUE(sawLeft);

    xcb_randr_delete_monitor(c, root, left);
    xcb_randr_delete_monitor(c, root, right);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

} // namespace
} // namespace tandro::platform::screen
