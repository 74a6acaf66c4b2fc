// Under a compositing window manager on X11 (GNOME's, mutter, which puts the screen together itself) and
// under openbox with a compositing manager (xcompmgr), each page a click on a section shows reaches the
// screen as the window holds it, on a machine kept busy by the test: after each click, once the window's own
// picture has the new page and rests, the screen (the root window, what a person sees) shows that picture
// within a frame or two, the website's preview (a web view, OpenGL content) drawn. Every section twice, at 1×
// and at 2×; a plain Qt window of the same shape (the pages probe), clicked through the same way in the same
// run, is the control: what it shows tells the desktop's part from the program's. The control's misses are
// said, not failed: mutter, drawing without a graphics card, can lose a picture a window draws just after it
// took the last, which a window that tells mutter its frames (ui/qt/desktop/frame_sync.hpp) never meets.
// Under mutter the main window's frames are watched too: two counters advertised, the extended one odd while
// a frame is drawn and even after, every picture the window sends within a frame, and mutter's word that
// each is drawn. Pictures of a page the screen
// missed: test-artifacts/desktop/composited-pages/.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/frame_witness.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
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
    // The section whose page holds a preview drawn by a web view, and the preview's accessible name.
    std::string previewed;
    std::string preview;
};

// Whether the screen draws the page's preview (more than a blank page's few colours) where it stands.
bool previewShows(const Walked& walked, const std::string& name) {
    std::optional<WindowPicture> last;
    const bool shows = waitFor(
        [&] {
            const auto tree = desktop().accessibleTree(walked.pid);
            const AccessibleNode* preview = tree ? tree->find([&](const AccessibleNode& n) {
                return n.showing && n.name == walked.preview;
            })
                                                 : nullptr;
            const auto screen = preview ? desktop().framebuffer() : std::nullopt;
            if (!screen)
                return false;
            // Its page below the banner, where a preview left blank but for a corner of its banner has one
            // colour: a page's text there has many.
            ShownWindow below;
            below.x = preview->x;
            below.y = preview->y + preview->height / 3;
            below.width = preview->width;
            below.height = preview->height - preview->height / 3;
            return (last = cropped(*screen, below))->colours() > 16;
        },
        20s);
    if (!shows && last)
        last->savePng(picturePath(name + "-preview"));
    return shows;
}

struct Walk {
    int shown = 0;    // clicks whose page the screen showed as the window held it
    int previews = 0; // times the preview showed on the screen
};

// How many of the clicks through every section, twice, the screen showed as the window held it; each miss
// said, as a failure of a judged window, with its pictures kept.
Walk walk(const Walked& walked, const std::string& label) {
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
    Walk out;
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
            if (section == walked.previewed) {
                if (previewShows(walked, label + "-" + walked.name + "-" + std::to_string(clicks)))
                    ++out.previews;
                else
                    ADD_FAILURE() << "the screen shows no preview of the " << section << " page";
            }
            Look last;
            if (waitFor([&] { return (last = look(*window)).same(); }, 1s)) {
                ++out.shown;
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
    return out;
}

// Processes that keep every core busy while they live, below the desktop's own priority: a loaded machine,
// where a compositor's frames come late.
class BusyMachine {
public:
    BusyMachine() {
        for (unsigned i = 0; i < std::max(2U, std::thread::hardware_concurrency()); ++i)
            if (const pid_t pid = fork(); pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL); // and with the test, however it ends
                setpriority(PRIO_PROCESS, 0, 10);
                // A program of its own, so that the bound a child of the test's thread gets goes with the
                // test's image: these live as long as the test, not a unit test's bound.
                execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
                _exit(127);
            } else if (pid > 0)
                pids_.push_back(pid);
    }
    ~BusyMachine() {
        for (const pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::vector<pid_t> pids_;
};

// Mutter, which puts the screen together itself, or openbox under xcompmgr.
struct CompositedPagesJourney : ProgramOnTheTestDesktop, ::testing::WithParamInterface<WindowManager> {
    std::optional<Child> probe;
    std::optional<BusyMachine> busy;

    void SetUp() override {
        // The one desktop of the run would keep its window manager and compositor for the tests after this
        // one: it runs alone, as ctest runs each test.
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1 || !chooseWindowManager(GetParam()))
            GTEST_SKIP() << "the desktop's compositing runs for a test run alone, as ctest runs each";
        ProgramOnTheTestDesktop::SetUp();
        if (IsSkipped())
            return;
        // Mutter puts the screen together (the test redirects nothing of its own), or xcompmgr does.
        const Compositing compositing =
            GetParam() == WindowManager::mutter ? Compositing::none : Compositing::manager;
        if (const std::string why = desktop().compose(compositing); !why.empty())
            GTEST_SKIP() << why;
        busy.emplace();
    }
    void TearDown() override {
        busy.reset();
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
                                     "push button", scale, false, "", ""},
                                    label)
                                   .shown;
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
        const Walk programWalk =
            walk({program->pid, "program", [](const std::string& s) { return s + " \u2014 tandro"; },
                  sections, "list item", 1, true, "Website", "A preview of your website"},
                 label);
        const int programShown = programWalk.shown;
        ::testing::Test::RecordProperty("program_pages_on_the_screen", programShown);
        ::testing::Test::RecordProperty("program_previews_on_the_screen", programWalk.previews);
        EXPECT_EQ(programWalk.previews, 2) << "the website's preview on the screen, of 2 visits";
        // Every one, whatever the control's: the program tells the window manager its frames, so that none is
        // read half drawn or lost, which a plain Qt window does not.
        EXPECT_EQ(programShown, 2 * static_cast<int>(sections.size()))
            << "the program's pages on the screen (the plain window's in the same run: " << plainShown
            << " of " << 2 * pages.size() << ")";
    }
};

TEST_P(CompositedPagesJourney, EverySectionReachesTheScreen) {
    walkAt(1);
}

TEST_P(CompositedPagesJourney, EverySectionReachesTheScreenAtTwiceTheDensity) {
    walkAt(2);
}

// The studio's live preview (a web view) reaches the screen at the phone's size, on the busy machine.
TEST_P(CompositedPagesJourney, TheStudiosPreviewReachesTheScreen) {
    startsTheProgram();
    start({"-TandroLaunch", "demo", "-TandroOpen", "studio"});
    const auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front alone";
    const AccessibleNode* phone = waitNode([](const AccessibleNode& n) { return n.name == "Phone"; });
    ASSERT_NE(phone, nullptr) << "the studio shows its preview sizes";
    click(*phone);
    // The page shows in a column of at most 390 points in the middle of the preview, right of the studio's
    // fields: more than the grey of the empty pane in the window's own picture, and then on the screen as the
    // window holds it there (what works beside it, a step's spinner, goes on moving).
    const int paneLeft = 380 + 12;
    ShownWindow column;
    column.x = (paneLeft + main->width) / 2 - 150;
    column.y = main->height / 4;
    column.width = 300;
    column.height = main->height / 2;
    std::optional<WindowPicture> own;
    std::optional<WindowPicture> screen;
    const bool drawn = waitFor(
        [&] {
            own = desktop().image(*main);
            return own && cropped(*own, column).colours() > 24;
        },
        40s);
    EXPECT_TRUE(drawn) << "the window draws the studio's phone-size preview";
    AreaSeen seen;
    const bool shows = waitFor(
        [&] {
            own = desktop().image(*main);
            screen = desktop().framebuffer();
            if (!own || !screen)
                return false;
            seen = seeArea(*screen, {main->x + column.x, main->y + column.y, column.width, column.height},
                           desktop().above(*main),
                           [&](int x, int y) { return own->at(x - main->x, y - main->y); });
            return seen.visible > 0 && seen.equal >= 0.99;
        },
        2s);
    const std::string name =
        std::string("studio-") + (GetParam() == WindowManager::mutter ? "mutter" : "openbox");
    if (!shows && own)
        own->savePng(picturePath(name + "-window"));
    if (!shows && screen)
        cropped(*screen, *main).savePng(picturePath(name + "-screen"));
    EXPECT_TRUE(shows) << "the screen showed " << static_cast<int>(seen.equal * 100)
                       << "% of the window's picture of the studio's preview";
}

// Under mutter the main window begins each frame on its extended counter (odd) and ends it (the next even
// value), sends nothing of its picture between frames (a breath drawn in place, a web view's), and mutter
// says each drawn; under openbox, which has no word for a frame drawn, nothing changes.
TEST_P(CompositedPagesJourney, TheMainWindowTellsItsFrames) {
    startsTheProgram();
    start({"-TandroLaunch", "demo"});
    const auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front alone";
    ASSERT_NE(waitNode([](const AccessibleNode& n) { return n.role == "list item" && n.name == "Home"; }),
              nullptr)
        << "the sidebar shows Home";
    FrameWitness witness(desktop().display(), main->id);
    if (GetParam() != WindowManager::mutter) {
        EXPECT_EQ(witness.counters().size(), 1U) << "one counter, Qt's own for resizes";
        return;
    }
    ASSERT_EQ(witness.missing(), "");
    EXPECT_NE(witness.counters()[0], witness.counters()[1]);
    // Home's orb breathes, drawn in place; the Website's preview is a web view, composed with textures.
    for (const std::string section : {"Inbox", "Website", "Sales", "Home"}) {
        SCOPED_TRACE(section);
        const std::size_t valuesBefore = witness.values().size();
        const int drawnBefore = witness.framesDrawn();
        const auto tree = desktop().accessibleTree(program->pid);
        const AccessibleNode* control = tree ? tree->find([&](const AccessibleNode& n) {
            return n.showing && n.role == "list item" && named(n, section) && n.width > 0;
        })
                                             : nullptr;
        ASSERT_NE(control, nullptr);
        desktop().click(control->x + control->width / 2, control->y + control->height / 2);
        // A frame begun and ended, and mutter's word that it is drawn.
        EXPECT_TRUE(waitFor(
            [&] {
                witness.poll();
                const auto& v = witness.values();
                return v.size() >= valuesBefore + 2 && v.back() % 2 == 0 &&
                       witness.framesDrawn() > drawnBefore;
            },
            20s))
            << witness.values().size() - valuesBefore << " values, " << witness.framesDrawn() - drawnBefore
            << " frames drawn";
    }
    // Every picture the window sends within a frame, whatever draws it.
    std::this_thread::sleep_for(1s); // the orb's breaths
    witness.poll();
    EXPECT_GT(witness.drawnInFrames(), 0);
    EXPECT_EQ(witness.drawnOutsideFrames(), 0) << "of " << witness.drawnInFrames() << " drawn within frames";
    ::testing::Test::RecordProperty("counter_values", static_cast<int>(witness.values().size()));
    ::testing::Test::RecordProperty("frames_drawn", witness.framesDrawn());
    // Odd, then the next even: each frame ends on the value after the one it began on (a resize the window
    // manager asked for may start past it).
    const auto& values = witness.values();
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        if (values[i] % 2 != 0)
            EXPECT_EQ(values[i + 1], values[i] + 1) << "value " << i;
        else
            EXPECT_EQ(values[i + 1] % 2, 1U)
                << "value " << i << ": each even value is followed by a frame begun";
}

// Under mutter each window is mapped in a frame begun (its extended counter odd), so that mutter shows it
// once its first picture is drawn: the settings opened, closed and opened again.
TEST_P(CompositedPagesJourney, EachWindowIsMappedInAFrameBegun) {
    if (GetParam() != WindowManager::mutter)
        GTEST_SKIP() << "only a window manager that says when a frame is drawn waits on frames";
    startsTheProgram();
    start({"-TandroLaunch", "demo"});
    const auto main = mainAlone();
    ASSERT_TRUE(main) << "the main window comes to the front alone";
    FrameWitness witness(desktop().display(), main->id);
    ASSERT_EQ(witness.missing(), "");
    const std::string settings = "Settings \u2014 tandro";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(desktop().activate(*main)) << "the main window has the keyboard";
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
        const auto opened = waitTitled(settings);
        ASSERT_TRUE(opened) << "the settings open";
        ASSERT_TRUE(desktop().waitReady(*opened)) << "the settings have the keyboard";
        desktop().chord({}, XKB_KEY_Escape);
        ASSERT_TRUE(waitFor([&] { return !titled(settings); }, 20s)) << "Escape closes the settings";
    }
    EXPECT_TRUE(waitFor(
        [&] {
            witness.poll();
            return witness.mappedAt().size() >= 2;
        },
        10s))
        << witness.mappedAt().size() << " windows mapped of the settings opened twice";
    const auto& mapped = witness.mappedAt();
    for (std::size_t i = 0; i < mapped.size(); ++i)
        EXPECT_EQ(mapped[i] % 2, 1U) << "window " << i << " mapped at " << mapped[i];
}

INSTANTIATE_TEST_SUITE_P(Desktops, CompositedPagesJourney,
                         ::testing::Values(WindowManager::mutter, WindowManager::openbox),
                         [](const auto& info) {
                             return info.param == WindowManager::mutter ? std::string("Mutter")
                                                                        : std::string("OpenboxWithXcompmgr");
                         });

} // namespace
