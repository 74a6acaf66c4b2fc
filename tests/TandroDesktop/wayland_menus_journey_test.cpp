// On a Wayland desktop, as on X11, every menu button of the main window opens by Space and by Return, and
// stays open: the business switcher's popover and the account menu, at the
// output's density and at twice it. The output is a window of the test's X desktop, so that the keys typed
// reach the program.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

struct WaylandMenuButtons : ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Scales, WaylandMenuButtons, ::testing::Values(1, 2),
                         [](const auto& info) { return "AtScale" + std::to_string(info.param); });

TEST_P(WaylandMenuButtons, OpenBySpaceAndReturn) {
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing() << "; the journey follows the keyboard over AT-SPI";
    WaylandDesktop wayland(GetParam(), 1400, 900, WaylandDesktop::Output::onTheTestDesktop);
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland journey needs weston and qt6-wayland";
    Home home;
    useTheWaylandDesktop(home, wayland);
    Program program(home, {"-TandroLaunch", "demo"});
    const auto shown = [&](const std::string& role, const std::string& title) {
        for (const auto& w : wayland.windows())
            if (w.pid == program.pid && w.role == role && w.title.find(title) != std::string::npos)
                return true;
        return false;
    };
    const std::string firstRun = "Let tandro work on this computer";
    ASSERT_TRUE(
        waitFor([&] { return shown("xdg_toplevel", "Home") && shown("xdg_toplevel", firstRun); }, 30s))
        << "the main window and the first-run window show";
    ASSERT_TRUE(waitFor([&] { return desktop().press(program.pid, "push button", "Done"); }, 20s));
    ASSERT_TRUE(waitFor([&] { return !shown("xdg_toplevel", firstRun); }, 10s))
        << "the first-run window closes";
    ASSERT_TRUE(wayland.takeKeyboard()) << "the output's window has the keyboard";

    // What in the main window has the keyboard: its role and name ("" while nothing there has it).
    const auto focus = [&]() -> std::string {
        if (const auto tree = desktop().accessibleTree(program.pid))
            if (const auto* main = tree->mainFrame())
                if (const auto* n = main->find([](const AccessibleNode& x) { return x.focused; }))
                    return n->role + "|" + n->name;
        return {};
    };
    // Tab, a step at a time, until the control named so has the keyboard.
    const auto tabTo = [&](const std::string& name) {
        std::string was = focus();
        for (int step = 0; step < 40; ++step) {
            if (was.find("|" + name) != std::string::npos)
                return true;
            desktop().chord({}, XKB_KEY_Tab);
            std::string now;
            if (!waitFor([&] { return (now = focus()) != was && !now.empty(); }, 20s))
                return false;
            was = now;
        }
        return false;
    };
    struct Button {
        const char* name;
        // What shows in the menu or popover, read over AT-SPI.
        const char* inside;
    };
    const Button buttons[] = {
        {"Harbour Bike", "Me"},
        {"Your account", "Sign out on all devices"},
    };
    // The menu or popover open and staying: on the output, read whole over AT-SPI, and still on the output
    // after that read (weston ends a pop-up it refuses within a frame).
    const auto openAndStays = [&](const Button& b) {
        if (!waitFor([&] { return shown("xdg_popup", ""); }, 10s))
            return false;
        const bool read = waitFor(
            [&] {
                const auto tree = desktop().accessibleTree(program.pid);
                if (!tree)
                    return false;
                for (const auto& top : tree->children)
                    if (&top != tree->mainFrame() && top.find([&](const AccessibleNode& n) {
                            return n.showing && n.name.find(b.inside) == 0;
                        }))
                        return true;
                return false;
            },
            10s);
        return read && shown("xdg_popup", "");
    };
    const auto close = [&](const Button& b) {
        desktop().chord({}, XKB_KEY_Escape);
        return waitFor([&] { return !shown("xdg_popup", ""); }, 10s) &&
               waitFor([&] { return focus().find("|" + std::string(b.name)) != std::string::npos; }, 20s);
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(tabTo(b.name)) << "Tab reaches the button; the keyboard is on " << focus();
        for (const std::uint32_t key : {XKB_KEY_space, XKB_KEY_Return}) {
            SCOPED_TRACE(key == XKB_KEY_space ? "Space" : "Return");
            // Held a moment, as a finger holds it: it opens as the key goes down.
            desktop().key(key, true);
            const bool opened = waitFor([&] { return shown("xdg_popup", ""); }, 10s);
            desktop().key(key, false);
            EXPECT_TRUE(opened) << "it opens as the key goes down";
            EXPECT_TRUE(openAndStays(b)) << "it stays open";
            ASSERT_TRUE(close(b)) << "Escape closes it, the keyboard back on its button";
        }
    }
}

} // namespace
