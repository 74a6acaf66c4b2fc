// Under GNOME's window manager on X11 (mutter, which puts the screen together itself), each page a click on a
// section shows reaches the screen as the window holds it: after each click, once the window's own picture
// has the new page and rests, the screen (the root window, what a person sees) shows that picture within a
// frame or two. Every section twice, at 1× and at 2×; a plain Qt window of the same shape (the pages probe),
// clicked through the same way in the same run, is the control: what it shows tells the desktop's part from
// the program's. The control's misses are said, not failed: mutter, drawing without a graphics card, can lose
// a picture a window draws just after it took the last one, which the program makes good and a plain window
// does not (ui/qt/desktop/compositor_damage.hpp). Pictures of a page the screen missed:
// test-artifacts/desktop/composited-pages/.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

std::string picturePath(const std::string& name) {
    return std::string(TANDRO_BINARY_DIR) + "/test-artifacts/desktop/composited-pages/" + name + ".png";
}

// Whether a control is the section's: named by it, perhaps with what it counts after it ("Inbox, 7 unread").
bool named(const AccessibleNode& n, const std::string& section) {
    return n.name.rfind(section, 0) == 0 &&
           (n.name.size() == section.size() ||
            !std::isalpha(static_cast<unsigned char>(n.name[section.size()])));
}

// What the screen shows of the window beside the window's own picture, and that picture.
struct Look {
    AreaSeen seen;
    std::optional<WindowPicture> own;
    std::optional<WindowPicture> screen;
    // The screen is the window's picture where nothing covers it.
    [[nodiscard]] bool same() const { return seen.visible > 0 && seen.equal >= 0.99; }
};

Look look(const ShownWindow& w) {
    Look out;
    out.own = desktop().image(w);
    out.screen = desktop().framebuffer();
    if (!out.own || !out.screen)
        return out;
    const WindowPicture& own = *out.own;
    out.seen = seeArea(*out.screen, {w.x, w.y, w.width, w.height}, desktop().above(w),
                       [&](int x, int y) { return own.at(x - w.x, y - w.y); });
    return out;
}

WindowPicture cropped(const WindowPicture& screen, const ShownWindow& w) {
    WindowPicture out;
    out.width = w.width;
    out.height = w.height;
    out.pixels.assign(static_cast<std::size_t>(w.width) * w.height, 0);
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x)
            if (w.x + x >= 0 && w.y + y >= 0 && w.x + x < screen.width && w.y + y < screen.height)
                out.pixels[static_cast<std::size_t>(y) * w.width + x] = screen.at(w.x + x, w.y + y);
    return out;
}

// One window clicked through its sections: where each is, and how the window is found again after a click.
struct Walked {
    pid_t pid = 0;
    std::string name;                                      // in the pictures' names and the failures
    std::function<std::string(const std::string&)> titled; // the window's title showing that section
    std::vector<std::string> sections;
    std::string role; // of the sections' controls
    // What its tree's places are multiplied by to be the screen's: a plain Qt window tells them in its own
    // points (the program tells pixels).
    int scale = 1;
    // Whether a page the screen missed fails the test (the program), or is only said (the control: the
    // compositor itself can lose a picture a window draws right after it took the last).
    bool judged = true;
};

// How many of the clicks through every section, twice, the screen showed as the window held it; each miss
// said, as a failure of a judged window, with its pictures kept.
int walk(const Walked& walked, const std::string& label) {
    const auto windowTitled = [&](const std::string& title) {
        std::optional<ShownWindow> found;
        waitFor(
            [&] {
                for (const auto& w : desktop().windows(walked.pid))
                    if (!w.popup && w.title == title)
                        found = w;
                return found.has_value();
            },
            20s);
        return found;
    };
    int shown = 0;
    int clicks = 0;
    for (int round = 0; round < 2; ++round)
        for (const std::string& section : walked.sections) {
            ++clicks;
            SCOPED_TRACE(walked.name + ", " + section + " (click " + std::to_string(clicks) + ")");
            const auto tree = desktop().accessibleTree(walked.pid);
            const AccessibleNode* control = tree ? tree->find([&](const AccessibleNode& n) {
                return n.showing && n.role == walked.role && named(n, section) && n.width > 0;
            })
                                                 : nullptr;
            if (!control) {
                ADD_FAILURE() << "no " << walked.role << " \"" << section << "\" to click";
                continue;
            }
            // The clicks come about two seconds apart, as a person looking at each page.
            std::this_thread::sleep_for(1s);
            desktop().click((control->x + control->width / 2) * walked.scale,
                            (control->y + control->height / 2) * walked.scale);
            const auto window = windowTitled(walked.titled(section));
            if (!window) {
                ADD_FAILURE() << "the window never showed \"" << section << "\"";
                continue;
            }
            // The window's own picture has the page once it rests (two looks a quarter second apart alike).
            std::optional<WindowPicture> before;
            waitFor(
                [&] {
                    auto now = desktop().image(*window);
                    const bool rests = now && before && now->pixels == before->pixels;
                    before = std::move(now);
                    if (!rests)
                        std::this_thread::sleep_for(200ms);
                    return rests;
                },
                15s);
            // Within a frame or two of it the screen shows it: a loaded machine's compositor may take a
            // few frames, never a second.
            Look last;
            if (waitFor([&] { return (last = look(*window)).same(); }, 1s)) {
                ++shown;
                continue;
            }
            // Whether it ever comes says which fault it is: a late frame, or a picture the screen missed.
            const bool late = waitFor([&] { return look(*window).same(); }, 8s);
            const std::string name = label + "-" + walked.name + "-" + std::to_string(clicks);
            if (last.own)
                last.own->savePng(picturePath(name + "-window"));
            if (last.screen)
                cropped(*last.screen, *window).savePng(picturePath(name + "-screen"));
            std::ostringstream missed;
            missed << "the screen showed " << static_cast<int>(last.seen.equal * 100)
                   << "% of the window's picture of \"" << section << "\" a second after it rested"
                   << (late ? "; it came later" : "; and not 8 s later") << " (" << name << ")";
            if (walked.judged)
                ADD_FAILURE() << missed.str();
            else
                std::cout << walked.name << ": " << missed.str() << "\n";
        }
    return shown;
}

struct CompositedPagesJourney : ProgramOnTheTestDesktop {
    std::optional<Child> probe;

    void SetUp() override {
        // The one desktop of the run would keep mutter for the tests after this one: it runs alone, as ctest
        // runs each test.
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1 ||
            !chooseWindowManager(WindowManager::mutter))
            GTEST_SKIP() << "GNOME's window manager runs for a test run alone, as ctest runs each";
        ProgramOnTheTestDesktop::SetUp();
        if (IsSkipped())
            return;
        // The window manager puts the screen together; the test redirects nothing of its own.
        if (const std::string why = desktop().compose(Compositing::none); !why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override {
        if (program)
            program.reset();
        ProgramOnTheTestDesktop::TearDown();
        desktop().compose(Compositing::byTheTest);
    }

    void walkAt(int scale) {
        // The plain window is started first, as a journey's program is.
        startsTheProgram();
        const std::string label = scale == 1 ? "1x" : "2x";
        if (scale != 1)
            home.env["QT_SCALE_FACTOR"] = std::to_string(scale);
        else
            home.env.erase("QT_SCALE_FACTOR");

        // The control first: a plain Qt window, on the same desktop, clicked through the same way.
        std::vector<std::string> env;
        for (const auto& [key, value] : home.env)
            env.push_back(key + "=" + value);
        probe.emplace();
        ASSERT_TRUE(probe->start({TANDRO_PAGES_PROBE}, env));
        const std::vector<std::string> pages{"Inbox",    "Website",  "Sales",     "Customers",
                                             "Bookings", "Products", "Marketing", "Home"};
        std::optional<ShownWindow> plain;
        ASSERT_TRUE(waitFor(
            [&] {
                const auto shown = desktop().windows(probe->pid());
                if (!shown.empty())
                    plain = shown.front();
                return plain && desktop().accessibleTree(probe->pid()).has_value();
            },
            60s))
            << "the plain window shows";
        ASSERT_TRUE(desktop().activate(*plain));
        const int plainShown = walk({probe->pid(), "plain", [](const std::string& s) { return s; }, pages,
                                     "push button", scale, false},
                                    label);
        ::testing::Test::RecordProperty("plain_window_pages_on_the_screen", plainShown);
        probe.reset();

        start({"-TandroLaunch", "demo"});
        ASSERT_TRUE(mainAlone()) << "the main window comes to the front alone";
        // The sections of the sidebar, in its order, the one shown last.
        ASSERT_NE(waitNode([](const AccessibleNode& n) { return n.role == "list item" && n.name == "Home"; }),
                  nullptr)
            << "the sidebar shows Home";
        std::vector<std::string> sections;
        for (const std::string& s : pages)
            if (tree->find([&](const AccessibleNode& n) { return n.role == "list item" && named(n, s); }))
                sections.push_back(s);
        ASSERT_EQ(sections.size(), pages.size()) << "the sidebar shows the business's sections";
        const int programShown =
            walk({program->pid, "program", [](const std::string& s) { return s + " \u2014 tandro"; },
                  sections, "list item"},
                 label);
        ::testing::Test::RecordProperty("program_pages_on_the_screen", programShown);
        // Every one, whatever the control's: the program sends each painted part again once the gap in which
        // the compositor can lose it has closed, which a plain Qt window does not.
        EXPECT_EQ(programShown, 2 * static_cast<int>(sections.size()))
            << "the program's pages on the screen (the plain window's in the same run: " << plainShown
            << " of " << 2 * pages.size() << ")";
    }
};

TEST_F(CompositedPagesJourney, EverySectionReachesTheScreen) {
    walkAt(1);
}

TEST_F(CompositedPagesJourney, EverySectionReachesTheScreenAtTwiceTheDensity) {
    walkAt(2);
}

} // namespace
