// The first start under GNOME's window manager (mutter, as an X11 window manager and compositing manager,
// which keeps a window that maps late from taking the keyboard from the one the person was in), at the
// screen's density and at twice it: the main window comes first, the first-run window over it, and the hot
// key's question, asked where the desktop's own keys hold the chord, over both with the keyboard; each shows
// on the screen whole, as its own picture holds it, nothing of another window drawn over it.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    // Where the window lies among the ones the window manager stacks, bottom first; -1 where it is not.
    static int place(const ShownWindow& w) {
        const auto order = desktop().stacking();
        const auto at = std::find(order.begin(), order.end(), w.id);
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    }
    // The window is the active one, has the keyboard, and no other window of the program lies over it.
    bool inFront(const ShownWindow& w) const {
        if (!desktop().hasKeyboard(w) || desktop().activeWindow() != w.id)
            return false;
        const int at = place(w);
        if (at < 0)
            return false;
        for (const auto& other : desktop().windows(program->pid))
            if (other.id != w.id && !other.popup && place(other) > at)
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
    // What the screen shows of the window where nothing lies over it, beside the window's own picture, where
    // the window is now (the window manager may have moved it since it was first seen). Only what holds still
    // counts: a pixel that the window's pictures before and after the screen's differ at is one of the main
    // window's breathing orb.
    AreaSeen seen(const ShownWindow& first) const {
        std::optional<ShownWindow> w;
        for (const auto& now : desktop().windows(program->pid))
            if (now.id == first.id)
                w = now;
        const auto before = w ? desktop().picture(*w) : std::nullopt;
        const auto screen = desktop().framebuffer();
        const auto after = w ? desktop().picture(*w) : std::nullopt;
        if (!screen || !before || !after || before->width != after->width || before->height != after->height)
            return {};
        return seeArea(
            *screen, {w->x, w->y, before->width, before->height}, desktop().above(*w),
            [&](int x, int y) { return before->at(x - w->x, y - w->y); },
            [&](int x, int y) { return before->at(x - w->x, y - w->y) == after->at(x - w->x, y - w->y); });
    }
    // The window shows whole on the screen: what of it lies uncovered and holds still is its own picture (a
    // few pixels aside), within 10 s; the screen is kept else.
    ::testing::AssertionResult whole(const ShownWindow& w, const std::string& name,
                                     const std::string& scale) const {
        AreaSeen last;
        if (waitFor(
                [&] {
                    last = seen(w);
                    return last.visible > 0 && last.equal >= 0.97;
                },
                10s))
            return ::testing::AssertionSuccess();
        keepScreen(scale + "-torn");
        if (const auto own = desktop().picture(w))
            (void)own->savePng(artifactsDir() + "/first-start-mutter-" + scale + "-torn-window.png");
        return ::testing::AssertionFailure()
               << name << " shows on the screen as its own picture holds it: " << last.visible
               << " pixels uncovered, " << static_cast<int>(last.equal * 100) << "% equal to its own picture";
    }
    // Keeps the screen as it was, for a failure.
    static void keepScreen(const std::string& name) {
        if (const auto screen = desktop().framebuffer())
            (void)screen->savePng(artifactsDir() + "/first-start-mutter-" + name + ".png");
    }
    static std::string artifactsDir() {
        const std::string dir = std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop";
        std::filesystem::create_directories(dir);
        return dir;
    }
};

INSTANTIATE_TEST_SUITE_P(Scales, FirstStartUnderMutter, ::testing::Values(1, 2),
                         [](const auto& info) { return "AtScale" + std::to_string(info.param); });

TEST_P(FirstStartUnderMutter, TheWindowsComeInFrontInTheirOrderEachWhole) {
    // A GNOME session, whose own keys (read from its settings) hold the hot key's chord.
    home.env["XDG_CURRENT_DESKTOP"] = "GNOME";
    std::filesystem::create_directory_symlink("/usr/share/glib-2.0", home.dir.path() / "share" / "glib-2.0");
    if (GetParam() != 1)
        home.env["QT_SCALE_FACTOR"] = std::to_string(GetParam());
    start({"-TandroLaunch", "demo"});
    const std::string scale = "at-" + std::to_string(GetParam()) + "x";
    std::optional<ShownWindow> main, firstRun;
    ASSERT_TRUE(waitFor(
        [&] {
            main.reset();
            for (const auto& w : desktop().windows(program->pid))
                if (isMainWindow(w))
                    main = w;
            return main && (firstRun = titled(firstRunTitle)).has_value();
        },
        30s))
        << "the main window and the first-run window open";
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
    const bool front = waitFor([&] { return inFront(*asked); }, 20s);
    if (!front)
        keepScreen(scale + "-question");
    EXPECT_TRUE(front) << "the question is the active window in front:" << stackSaid();
    // What of each window is not covered shows as its own picture holds it. The question brings the window it
    // belongs to up with it (GNOME's way with a dialog), over the first-run window.
    EXPECT_TRUE(whole(*main, "the main window", scale));
    EXPECT_TRUE(whole(*asked, "the question", scale));

    desktop().chord({}, XKB_KEY_Escape);
    ASSERT_TRUE(waitFor([&] { return !question(); }, 20s)) << "Escape answers the question";
    EXPECT_TRUE(waitFor([&] { return inFront(*firstRun); }, 20s))
        << "the first-run window is the active window in front:" << stackSaid();
    EXPECT_LT(place(*main), place(*firstRun))
        << "the first-run window lies over the main window:" << stackSaid();
    EXPECT_TRUE(whole(*main, "the main window", scale));
    EXPECT_TRUE(whole(*firstRun, "the first-run window", scale));
}

// Started on the Ask chat, the panel floating over the program's windows and brought forward with the
// keyboard, the hot key's question, which blocks the main window, still lies over every window of the
// program, the panel too, and shows whole.
TEST_P(FirstStartUnderMutter, TheQuestionComesOverTheAskPanel) {
    home.env["XDG_CURRENT_DESKTOP"] = "GNOME";
    std::filesystem::create_directory_symlink("/usr/share/glib-2.0", home.dir.path() / "share" / "glib-2.0");
    if (GetParam() != 1)
        home.env["QT_SCALE_FACTOR"] = std::to_string(GetParam());
    start({"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    const std::string scale = "chat-at-" + std::to_string(GetParam()) + "x";
    ASSERT_TRUE(waitTitled("Ask tandro")) << "the Ask panel shows";
    const auto question = [&]() -> std::optional<ShownWindow> {
        for (const auto& w : desktop().windows(program->pid))
            if (!w.popup && w.transientFor != 0 && w.title != firstRunTitle && w.title != "Ask tandro")
                return w;
        return std::nullopt;
    };
    std::optional<ShownWindow> asked;
    ASSERT_TRUE(waitFor([&] { return (asked = question()).has_value(); }, 30s))
        << "the hot key's question comes; the windows:" << stackSaid();
    const auto overAll = [&] {
        const int at = place(*asked);
        for (const auto& other : desktop().windows(program->pid))
            if (other.id != asked->id && !other.popup && place(other) > at)
                return false;
        return at >= 0;
    };
    const bool front = waitFor(overAll, 20s);
    if (!front)
        keepScreen(scale + "-question");
    EXPECT_TRUE(front) << "the question lies over the program's windows, the panel under it:" << stackSaid();
    EXPECT_TRUE(whole(*asked, "the question", scale));
}

} // namespace
