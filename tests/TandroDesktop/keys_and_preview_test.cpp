// The program on a desktop (a private X server with openbox and the accessibility bus), as a person uses it:
// its own keys as Qt on X11 takes them (Ctrl+, opens the settings window; Ctrl+Shift+L in Sales opens the
// payment-link sheet, which a chord bound twice in one window would not).
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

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
    std::optional<ShownWindow> startDemo() {
        program.emplace(home, std::vector<std::string>{"-TandroLaunch", "demo"});
        if (!readUntil(
                [&] {
                    return row("Sales") && row("Sales")->width > 0 &&
                           desktop().windows(program->pid).size() >= 2;
                },
                60s))
            return std::nullopt;
        return titled("tandro");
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

} // namespace
