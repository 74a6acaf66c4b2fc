// On a Wayland desktop, as on X11, every pop-up button opens by Space and by Return, and stays open: the
// business switcher's popover and the account menu, Whose bookings and the Ask panel's +, at the output's
// density and at twice it, whether the key is held a moment or tapped and released at once. The output is a
// window of the test's X desktop, so that the keys typed reach the program.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

// A menu button of the main window.
struct MenuButton {
    const char* name;
    // What shows in the menu or popover, read over AT-SPI.
    const char* inside;
};

// The switcher's popover, which the program draws, and the account menu, Qt's own.
constexpr MenuButton kSwitcher{"Harbour Bike Repair. Switch business", "Me"};
constexpr MenuButton kAccount{"Your account", "Sign out on all devices"};
// Bookings' list of whose bookings it shows (a box's list of choices), and the Ask panel's + menu.
constexpr MenuButton kWhose{"Whose bookings", "Everyone"};
constexpr MenuButton kPlus{"Add a photo or file", "Photo library"};

// The demo's main window on a Wayland output of the test's X desktop, the first-run window done with and the
// output holding the keyboard.
class MainWindowOnWayland {
public:
    // `open` is the screen the program opens on (-TandroOpen), none for Home.
    explicit MainWindowOnWayland(int scale, const char* open = nullptr)
        : wayland_(scale, 1400, 900, WaylandDesktop::Output::onTheTestDesktop), open_(open) {}

    // Why it cannot run here (empty when it can).
    std::string missing() const {
        if (!desktop().accessibilityMissing().empty())
            return desktop().accessibilityMissing() + "; the journey follows the keyboard over AT-SPI";
        if (!wayland_.missing().empty())
            return wayland_.missing() + "; the Wayland journey needs weston and qt6-wayland";
        return {};
    }

    void start() {
        useTheWaylandDesktop(home_, wayland_);
        std::vector<std::string> args{"-TandroLaunch", "demo"};
        if (open_)
            args.insert(args.end(), {"-TandroOpen", open_});
        program_ = std::make_unique<Program>(home_, args);
        const std::string firstRun = "Let tandro work on this computer";
        ASSERT_TRUE(waitFor(
            [&] {
                return shown("xdg_toplevel", "tandro") && shown("xdg_toplevel", firstRun) &&
                       desktop().accessibleTree(program_->pid) &&
                       desktop().accessibleTree(program_->pid)->mainFrame();
            },
            30s))
            << "the main window and the first-run window show";
        ASSERT_TRUE(waitFor([&] { return desktop().press(program_->pid, "push button", "Done"); }, 20s));
        ASSERT_TRUE(waitFor([&] { return !shown("xdg_toplevel", firstRun); }, 10s))
            << "the first-run window closes";
        ASSERT_TRUE(wayland_.takeKeyboard()) << "the output's window has the keyboard";
    }

    bool shown(const std::string& role, const std::string& title) const {
        for (const auto& w : wayland_.windows())
            if (w.pid == program_->pid && w.role == role && w.title.find(title) != std::string::npos)
                return true;
        return false;
    }
    bool popupShown() const { return shown("xdg_popup", ""); }

    // Whether something in the Ask panel has the keyboard.
    bool panelHasKeyboard() const {
        if (const auto tree = desktop().accessibleTree(program_->pid))
            for (const auto& top : tree->children)
                if (top.name == "Ask tandro" && top.find([](const AccessibleNode& x) { return x.focused; }))
                    return true;
        return false;
    }

    // What in the main window (or the Ask panel) has the keyboard: its role and name ("" while nothing there
    // has it).
    std::string focus() const {
        if (const auto tree = desktop().accessibleTree(program_->pid))
            for (const auto& top : tree->children)
                if (&top == tree->mainFrame() || top.name == "Ask tandro")
                    if (const auto* n = top.find([](const AccessibleNode& x) { return x.focused; }))
                        return n->role + "|" + n->name;
        return {};
    }

    // Tab (Shift+Tab going `back`), a step at a time, until the control named so has the keyboard.
    bool tabTo(const std::string& name, bool back = false) const {
        std::string was = focus();
        for (int step = 0; step < 40; ++step) {
            if (was.find("|" + name) != std::string::npos)
                return true;
            desktop().chord(back ? std::vector<std::uint32_t>{XKB_KEY_Shift_L} : std::vector<std::uint32_t>{},
                            XKB_KEY_Tab);
            std::string now;
            if (!waitFor([&] { return (now = focus()) != was && !now.empty(); }, 20s))
                return false;
            was = now;
        }
        return false;
    }

    // The menu or popover open and staying: on the output, read whole over AT-SPI, and still on the output
    // after that read (weston ends a pop-up whose grab it refuses at once, and the program takes it away as
    // it hears so, before it answers the read).
    bool openAndStays(const MenuButton& b) const {
        if (!waitFor([&] { return popupShown(); }, 10s))
            return false;
        const bool read = waitFor(
            [&] {
                const auto tree = desktop().accessibleTree(program_->pid);
                if (!tree)
                    return false;
                for (const auto& top : tree->children)
                    if (&top != tree->mainFrame() && top.name != "Ask tandro" &&
                        top.find(
                            [&](const AccessibleNode& n) { return n.showing && n.name.find(b.inside) == 0; }))
                        return true;
                return false;
            },
            10s);
        return read && popupShown();
    }

    // Escape closes what is open, the keyboard back on its button.
    bool close(const MenuButton& b) const {
        if (popupShown())
            desktop().chord({}, XKB_KEY_Escape);
        return waitFor([&] { return !popupShown(); }, 10s) &&
               waitFor([&] { return focus().find("|" + std::string(b.name)) != std::string::npos; }, 20s);
    }

private:
    WaylandDesktop wayland_;
    const char* open_;
    Home home_;
    std::unique_ptr<Program> program_;
};

struct WaylandMenuButtons : ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Scales, WaylandMenuButtons, ::testing::Values(1, 2),
                         [](const auto& info) { return "AtScale" + std::to_string(info.param); });

TEST_P(WaylandMenuButtons, OpenBySpaceAndReturn) {
    MainWindowOnWayland main(GetParam());
    if (const std::string missing = main.missing(); !missing.empty())
        GTEST_SKIP() << missing;
    ASSERT_NO_FATAL_FAILURE(main.start());
    for (const MenuButton& b : {kSwitcher, kAccount}) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(main.tabTo(b.name)) << "Tab reaches the button; the keyboard is on " << main.focus();
        for (const std::uint32_t key : {XKB_KEY_space, XKB_KEY_Return}) {
            SCOPED_TRACE(key == XKB_KEY_space ? "Space" : "Return");
            // Held a moment, as a finger holds it: it opens as the key goes down.
            desktop().key(key, true);
            const bool opened = waitFor([&] { return main.popupShown(); }, 10s);
            desktop().key(key, false);
            EXPECT_TRUE(opened) << "it opens as the key goes down";
            EXPECT_TRUE(main.openAndStays(b)) << "it stays open";
            ASSERT_TRUE(main.close(b)) << "Escape closes it, the keyboard back on its button";
        }
    }
}

// A key tapped and released at once (its release sent with its press, as a quick finger's reaches the
// compositor in the same turn) opens each pop-up button's menu, popover or list of choices, and it stays,
// ten times for each key: the switcher, Whose bookings, the account menu and the Ask panel's +. Weston
// grants a pop-up's grab only with its newest input's serial, the release's by then, and Qt asks with the
// press's: the pop-up it refuses shows again without a grab.
TEST_P(WaylandMenuButtons, OpenAtATapReleasedAtOnce) {
    struct Case {
        MenuButton button;
        const char* open;                // the screen the program opens on
        bool back;                       // Shift+Tab reaches it sooner
        std::vector<std::uint32_t> keys; // the keys that open it (a box's list opens at Space, not Return)
    };
    const std::vector<std::uint32_t> both{XKB_KEY_space, XKB_KEY_Return};
    const Case cases[] = {{kSwitcher, nullptr, true, both},
                          {kAccount, nullptr, false, both},
                          {kWhose, "bookings", false, {XKB_KEY_space}},
                          {kPlus, "chat", true, both}};
    constexpr int kRounds = 10;
    for (const Case& c : cases) {
        const MenuButton& b = c.button;
        SCOPED_TRACE(b.name);
        MainWindowOnWayland main(GetParam(), c.open);
        if (const std::string missing = main.missing(); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_NO_FATAL_FAILURE(main.start());
        if (c.open && std::string(c.open) == "chat") {
            // Ctrl+K brings the Ask panel forward with the keyboard.
            desktop().chord({XKB_KEY_Control_L}, XKB_KEY_k);
            ASSERT_TRUE(waitFor([&] { return main.panelHasKeyboard(); }, 20s))
                << "Ctrl+K gives the Ask panel the keyboard";
        }
        ASSERT_TRUE(main.tabTo(b.name, c.back))
            << "Tab reaches the button; the keyboard is on " << main.focus();
        for (const std::uint32_t key : c.keys) {
            const char* name = key == XKB_KEY_space ? "Space" : "Return";
            SCOPED_TRACE(name);
            int opened = 0;
            for (int round = 0; round < kRounds; ++round) {
                desktop().tap(key, 0ms);
                if (main.openAndStays(b))
                    ++opened;
                else
                    std::printf("round %d: it did not open and stay\n", round);
                ASSERT_TRUE(main.close(b)) << "Escape closes it, the keyboard back on its button; round "
                                           << round << ", the keyboard on " << main.focus();
            }
            std::printf("%s tapped and released at once at %dx: %s opened %d of %d\n", name, GetParam(),
                        b.name, opened, kRounds);
            EXPECT_EQ(opened, kRounds) << "it opens at every tap";
        }
    }
}

} // namespace
