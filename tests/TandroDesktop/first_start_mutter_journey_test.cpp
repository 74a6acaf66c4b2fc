// The first start under GNOME's window manager (mutter, as an X11 window manager, which keeps a window that
// maps late from taking the keyboard from the one the person was in), at the screen's density and at twice
// it: the first-run window comes in front of the main window with the keyboard, and the hot key's question,
// asked over it where the desktop's own keys hold the chord, comes in front of both with the keyboard.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

struct FirstStartUnderMutter : ProgramOnTheTestDesktop, ::testing::WithParamInterface<int> {
    void SetUp() override {
        // The one desktop of the run would keep mutter for the tests after this one: it runs alone, as ctest
        // runs each test.
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1 ||
            !chooseWindowManager(WindowManager::mutter))
            GTEST_SKIP() << "GNOME's window manager runs for a test run alone, as ctest runs each";
        ProgramOnTheTestDesktop::SetUp();
    }
    // The window is the active one, has the keyboard, and no other window of the program lies over it.
    bool inFront(const ShownWindow& w) const {
        if (!desktop().hasKeyboard(w) || desktop().activeWindow() != w.id)
            return false;
        const auto order = desktop().stacking();
        const auto at = std::find(order.begin(), order.end(), w.id);
        if (at == order.end())
            return false;
        for (const auto& other : desktop().windows(program->pid))
            if (other.id != w.id && !other.popup &&
                std::find(std::next(at), order.end(), other.id) != order.end())
                return false;
        return true;
    }
    // Where the program's windows lie, bottom first, said for a failure.
    std::string stackSaid() const {
        std::string out;
        for (const auto id : desktop().stacking())
            for (const auto& w : desktop().windows(program->pid))
                if (w.id == id)
                    out += " \"" + w.title + "\"" + (desktop().activeWindow() == id ? " (active)" : "");
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Scales, FirstStartUnderMutter, ::testing::Values(1, 2),
                         [](const auto& info) { return "AtScale" + std::to_string(info.param); });

TEST_P(FirstStartUnderMutter, TheFirstRunWindowAndTheHotKeysQuestionComeInFront) {
    // A GNOME session, whose own keys (read from its settings) hold the hot key's chord.
    home.env["XDG_CURRENT_DESKTOP"] = "GNOME";
    std::filesystem::create_directory_symlink("/usr/share/glib-2.0", home.dir.path() / "share" / "glib-2.0");
    if (GetParam() != 1)
        home.env["QT_SCALE_FACTOR"] = std::to_string(GetParam());
    start({"-TandroLaunch", "demo"});
    std::optional<ShownWindow> firstRun;
    ASSERT_TRUE(waitFor([&] { return (firstRun = titled(firstRunTitle)).has_value(); }, 30s))
        << "the first-run window opens";
    // The question, a window of its own over the others, once it has come.
    const auto question = [&]() -> std::optional<ShownWindow> {
        for (const auto& w : desktop().windows(program->pid))
            if (!w.popup && w.transientFor != 0 && w.title != firstRunTitle)
                return w;
        return std::nullopt;
    };
    std::optional<ShownWindow> asked;
    ASSERT_TRUE(waitFor([&] { return (asked = question()).has_value(); }, 30s))
        << "the hot key's question comes; the windows:" << stackSaid();
    EXPECT_TRUE(waitFor([&] { return inFront(*asked); }, 20s))
        << "the question is the active window in front:" << stackSaid();
    const auto tree = treeWhere(*program, [](const AccessibleNode& t) {
        return t.find([](const AccessibleNode& n) {
            return n.showing && n.role == "push button" && n.name.starts_with("Keep ");
        });
    });
    ASSERT_TRUE(tree) << "the question offers to keep the chord";
    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !question(); }, 20s)) << "Escape answers the question";
    EXPECT_TRUE(waitFor([&] { return inFront(*firstRun); }, 20s))
        << "the first-run window is the active window in front:" << stackSaid();
}

} // namespace
