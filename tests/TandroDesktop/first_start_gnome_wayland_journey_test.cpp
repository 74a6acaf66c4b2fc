// The first start under GNOME's own Wayland compositor (mutter nested in the test's X server, the program its
// Wayland client), at the output's density and at twice it: the first-run window comes over the main window
// with the keyboard, its controls laid out and showing, and goes with its Done, the keyboard back in the main
// window. The output's pictures are kept.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

struct FirstStartUnderGnomeWayland : ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Scales, FirstStartUnderGnomeWayland, ::testing::Values(1, 2),
                         [](const auto& info) { return "AtScale" + std::to_string(info.param); });

// The window of the tree named so, when it is there.
const AccessibleNode* frameNamed(const AccessibleNode& tree, const std::string& start) {
    for (const auto& top : tree.children)
        if (top.name.starts_with(start))
            return &top;
    return nullptr;
}

// Whether a showing control of the window has the keyboard, as the window the compositor activated does.
bool hasKeyboard(const AccessibleNode& window) {
    return window.find([](const AccessibleNode& n) { return n.showing && n.focused; }) != nullptr;
}

TEST_P(FirstStartUnderGnomeWayland, TheFirstRunWindowComesInFrontWithTheKeyboard) {
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing() << "; the journey reads the windows over AT-SPI";
    NestedMutter gnome(GetParam());
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    Home home;
    useTheWaylandDesktop(home, gnome.display());
    home.env["XDG_CURRENT_DESKTOP"] = "GNOME";
    std::filesystem::create_directory_symlink("/usr/share/glib-2.0", home.dir.path() / "share" / "glib-2.0");
    Program program(home, {"-TandroLaunch", "demo"});
    const std::string firstRun = "Let tandro work on this computer";
    const std::string label = "gnome-wayland-first-start-at-" + std::to_string(GetParam()) + "x";
    const auto keep = [&](const std::string& name) {
        const std::string dir = std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop";
        std::filesystem::create_directories(dir);
        if (const auto out = gnome.output())
            (void)out->savePng(dir + "/" + label + "-" + name + ".png");
    };
    std::optional<AccessibleNode> tree;
    const auto read = [&] { return (tree = desktop().accessibleTree(program.pid)).has_value(); };
    // In front with the keyboard, its Done showing: the compositor activated it and it has laid out.
    const bool inFront = waitFor(
        [&] {
            const AccessibleNode* w = read() ? frameNamed(*tree, firstRun) : nullptr;
            return w && tree->mainFrame() && hasKeyboard(*w) && w->find([](const AccessibleNode& n) {
                return n.showing && n.role == "push button" && n.name == "Done";
            });
        },
        30s);
    keep("first-run");
    ASSERT_TRUE(inFront) << "the first-run window comes over the main window with the keyboard";

    ASSERT_TRUE(desktop().press(program.pid, "push button", "Done"))
        << "the first-run window's Done is pressed";
    EXPECT_TRUE(waitFor([&] { return read() && !frameNamed(*tree, firstRun); }, 20s))
        << "Done closes the first-run window";
    EXPECT_TRUE(waitFor([&] { return read() && tree->mainFrame() && hasKeyboard(*tree->mainFrame()); }, 20s))
        << "the keyboard is back in the main window";
    keep("main");
}

} // namespace
