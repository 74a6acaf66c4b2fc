/*
 * Checks what a click on the Dock icon does for a given list of windows, and when CapturePrivacy
 * fades things and how its settings text begins. Both are plain functions of their arguments, so
 * the tests need no real windows.
 */
#include "device/shell/dock_reopen.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using W = DockReopen::Window;
using R = W::Role;
using A = DockReopen::Action;

TEST(DockReopen, Decisions) {
    struct Row {
        const char* what;
        std::vector<W> windows;
        A expected;
    };
    // After the role, the flags say whether the window is open, whether it is docked, and whether
    // it is on the current space.
    const W mainShown{R::main, true, false, true};
    const W mainDocked{R::main, true, true, true};
    const W mainElsewhere{R::main, true, false, false};
    const W mainClosed{R::main, false, false, true};
    const W settings{R::settings, true, false, true};
    const W other{R::other, true, false, true};
    // A shown main or settings window is enough to activate, but a docked main window is brought
    // back even when settings is on screen. A window with the role other does not count, so alone
    // it still leads to showMain.
    for (const auto& row :
         std::vector<Row>{{"none", {}, A::showMain},
                          {"main on screen", {mainShown}, A::activate},
                          {"main docked", {settings, mainDocked}, A::showMain},
                          {"main closed, settings shown", {mainClosed, settings}, A::activate},
                          {"only other", {other}, A::showMain},
                          {"main on another space", {mainElsewhere}, A::showMain}}) {
        EXPECT_EQ(DockReopen::action(row.windows), row.expected) << row.what;
    }
}

TEST(CapturePrivacy, FadesAndWords) {
    EXPECT_FALSE(CapturePrivacy::fades(false, false));
    EXPECT_TRUE(CapturePrivacy::fades(true, false));
    EXPECT_TRUE(CapturePrivacy::fades(false, true));
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix check and the text after it may vary.
    EXPECT_EQ(
        CapturePrivacy::settingDetail().rfind("The shelf, the orb’s pointing and captions are kept out of "
                                              "screenshots, and out of screen shares that honour it. ",
                                              0),
        0u);
}

} // namespace
} // namespace tandro::device
