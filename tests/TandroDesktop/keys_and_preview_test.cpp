// The program on a desktop (a private X server with openbox and the accessibility bus), as a person uses it:
// its own keys as Qt on X11 takes them (Ctrl+, opens the settings window; Ctrl+Shift+L in Sales opens the
// payment-link sheet, which a chord bound twice in one window would not), and the website preview, which
// the program starts without (no web engine, no GL driver) and whose first page keeps the main window as it
// was (the same X window, in the same place, on the same section), the page drawn in a window of its own
// inside it, with no word from Qt about what was set too late; and the program still quits.
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether the process has loaded a library whose path holds `part`.
bool loaded(pid_t pid, const std::string& part) {
    return contents("/proc/" + std::to_string(pid) + "/maps").find(part) != std::string::npos;
}

// How many of a window's child windows are shown.
int shownChildren(const std::string& display, xcb_window_t w) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    int shown = 0;
    if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (auto* a =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr)) {
                shown += a->map_state == XCB_MAP_STATE_VIEWABLE ? 1 : 0;
                std::free(a);
            }
        std::free(tree);
    }
    xcb_disconnect(c);
    return shown;
}

struct OnTheDesktop : ::testing::Test {
    Home home;
    std::optional<Program> program;
    std::optional<AccessibleNode> tree;

    void SetUp() override {
        if (!desktop().missing().empty())
            GTEST_SKIP() << desktop().missing() << "; the program's desktop tests need Xvfb and openbox";
        if (!desktop().accessibilityMissing().empty())
            GTEST_SKIP() << desktop().accessibilityMissing() << "; the tests find what shows over AT-SPI";
        home.env["DISPLAY"] = desktop().display();
        home.env["QT_QPA_PLATFORM"] = "xcb";
        home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
        home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    }

    std::optional<ShownWindow> titled(const std::string& title) const {
        for (const auto& w : desktop().windows(program->pid))
            if (w.title == title)
                return w;
        return std::nullopt;
    }
    // The sidebar's row of a section, in the tree as last read.
    const AccessibleNode* row(const std::string& section) const {
        return tree ? tree->find("list item", section) : nullptr;
    }
    // Reads the tree again until `done` holds.
    bool readUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        return waitFor(
            [&] {
                tree = desktop().accessibleTree(program->pid);
                return done();
            },
            limit);
    }
    // The demo with its main window and the first-run window over it, which takes the keys when it comes.
    std::optional<ShownWindow> startDemo(const std::string& output = "/dev/null") {
        program.emplace(home, std::vector<std::string>{"-TandroLaunch", "demo"}, output);
        if (!readUntil(
                [&] {
                    return row("Sales") && row("Sales")->width > 0 &&
                           desktop().windows(program->pid).size() >= 2;
                },
                60s))
            return std::nullopt;
        // Titled by the section it shows.
        return titled("Home \u2014 tandro");
    }
    void click(const AccessibleNode& n) const { desktop().click(n.x + n.width / 2, n.y + n.height / 2); }
};

TEST_F(OnTheDesktop, CtrlCommaOpensTheSettingsAndCtrlShiftLInSalesThePaymentLink) {
    const auto main = startDemo();
    ASSERT_TRUE(main);
    ASSERT_TRUE(desktop().activate(*main));
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    EXPECT_TRUE(waitFor([&] { return titled("Settings \u2014 tandro").has_value(); }, 20s))
        << "Ctrl+, opens the settings";

    ASSERT_TRUE(desktop().activate(*main));
    click(*row("Sales"));
    ASSERT_TRUE(readUntil([&] { return row("Sales") && row("Sales")->selected; }, 20s));
    // Sales has taken the window (titled by it, its keys with it) and the window has the keyboard: a loaded
    // machine may be late with either.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto sales = titled("Sales \u2014 tandro");
            return sales && desktop().ready(*sales);
        },
        20s))
        << "the main window shows Sales with the keyboard";
    desktop().chord({XKB_KEY_Control_L, XKB_KEY_Shift_L}, XKB_KEY_l);
    EXPECT_TRUE(readUntil(
        [&] {
            return tree && tree->find([](const AccessibleNode& n) {
                return n.name.starts_with("For a payment you can\u2019t take here");
            });
        },
        20s))
        << "Ctrl+Shift+L opens the payment-link sheet";
}

TEST_F(OnTheDesktop, TheFirstPreviewKeepsTheMainWindow) {
    const auto output = home.dir.path() / "output";
    const auto before = startDemo(output.string());
    ASSERT_TRUE(before);
    EXPECT_FALSE(loaded(program->pid, "libQt6WebEngineCore")) << "the web engine comes with the first page";
    EXPECT_FALSE(loaded(program->pid, "glx-integration")) << "no GL at start";

    ASSERT_TRUE(row("Website"));
    click(*row("Website"));
    ASSERT_TRUE(waitFor([&] { return loaded(program->pid, "libQt6WebEngineCore"); }, 60s))
        << "the Website section shows its preview";
    EXPECT_TRUE(waitFor([&] { return shownChildren(desktop().display(), before->id) > 0; }, 30s))
        << "the page is drawn in a window of its own inside the main one";

    const auto after = titled("Website \u2014 tandro");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->id, before->id) << "the main window is the same X window";
    EXPECT_EQ(std::make_pair(after->x, after->y), std::make_pair(before->x, before->y));
    tree = desktop().accessibleTree(program->pid);
    ASSERT_TRUE(row("Website"));
    EXPECT_TRUE(row("Website")->selected) << "still on Website";
    // The window the page is rendered in off the screen is no empty frame of its own that a screen reader
    // stops at.
    for (const auto& top : tree->children) {
        EXPECT_NE(top.name, "Offscreen") << "the web view's helper window is among the program's windows";
        EXPECT_FALSE(top.children.empty()) << "an empty " << top.role << " \"" << top.name << "\"";
    }
    EXPECT_EQ(contents(output).find("must be set before"), std::string::npos) << contents(output);

    // The page's window, a child of ours, does not hold the program back when it quits.
    ASSERT_TRUE(desktop().activate(*after));
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_q);
    EXPECT_EQ(program->exited(20s), 0) << contents(output);
}

} // namespace
