// The live assistant's screen readers on a real desktop (a private X server with openbox and the
// accessibility bus), reading the program's own windows from this test process as they would read any other
// program: the window list with the titles the accessibility bus gives, a still of a window and of a region
// of the screen, and pointing at a labelled button.
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include "base/async/test_world.hpp"
#include "base/text/unicode.hpp"
#include "device/screen/live_accessibility.hpp"
#include "device/screen/live_screen_stills.hpp"
#include "device/screen/screen_pointer.hpp"
#include "device/screen/window_snapshotter.hpp"
#include "platform/accessibility/accessible_desktop.hpp"
#include "platform/screen/displays.hpp"
#include "platform/windows/desktop_windows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

using namespace std::chrono_literals;
using namespace tandro;
using tandro::test::desktop;
using tandro::test::Home;
using tandro::test::Program;
using tandro::test::waitFor;

void keep(const std::string& name, const Bytes& jpeg) {
    const auto dir = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts" / "readers";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (name + ".jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
}

struct ScreenReaders : ::testing::Test {
    Home home;
    rt::test::World world;
    std::shared_ptr<platform::DesktopWindows> windows;
    std::shared_ptr<device::DesktopScreenAccessibility> accessibility;
    std::shared_ptr<device::LiveScreenStills> stills;
    std::function<std::vector<device::ScreenRect>()> displays;

    void SetUp() override {
        if (!desktop().missing().empty())
            GTEST_SKIP() << desktop().missing()
                         << "; the screen readers' desktop test needs Xvfb and openbox";
        if (!desktop().accessibilityMissing().empty())
            GTEST_SKIP() << desktop().accessibilityMissing()
                         << "; the screen readers read titles over AT-SPI";
        home.env["DISPLAY"] = desktop().display();
        home.env["QT_QPA_PLATFORM"] = "xcb";
        home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
        home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
        ::setenv("DISPLAY", desktop().display().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("XDG_SESSION_TYPE", "x11", 1);
        windows = platform::makeDesktopWindows();
        accessibility = std::make_shared<device::DesktopScreenAccessibility>(platform::makeAtspiDesktop());
        // The screens as RandR gives them: the private server's one 2560 × 1600 screen.
        displays = device::displayFrames(platform::screen::makeRandrDisplays(desktop().display()));
        stills = std::make_shared<device::LiveScreenStills>(windows, std::make_shared<device::StillFrames>(),
                                                            std::make_shared<rt::SerialQueue>("test.stills"),
                                                            displays, static_cast<std::int32_t>(::getpid()));
    }

    // The demo's main window, as the window list gives it, in front of the demo's other window and active
    // on the accessibility bus, where pointing looks. The other window is shown after the main one and takes
    // the focus, however late it comes, so the main one is brought forward only once both are shown.
    std::optional<device::LiveScreenStills::WindowRef> mainWindow(const Program& program) {
        std::vector<tandro::test::ShownWindow> shown;
        const auto titled = [&](const std::string& title) {
            return std::find_if(shown.begin(), shown.end(), [&](const auto& w) { return w.title == title; });
        };
        const bool both = waitFor(
            [&] {
                shown = desktop().windows(program.pid);
                return shown.size() >= 2 && titled("Home \u2014 tandro") != shown.end();
            },
            60s);
        if (!both)
            return std::nullopt;
        const tandro::test::ShownWindow main = *titled("Home \u2014 tandro");
        const bool active = waitFor(
            [&] {
                if (!desktop().activate(main))
                    return false;
                const auto focused = accessibility->focusedWindow(program.pid);
                return focused && focused->name() == "Home";
            },
            60s);
        if (!active)
            return std::nullopt;
        // The window manager frames the window, so the list's entry is matched by where it is: the largest
        // window of the program inside the frame.
        std::optional<device::LiveScreenStills::WindowRef> found;
        const device::ScreenRect frame{static_cast<double>(main.x), static_cast<double>(main.y),
                                       static_cast<double>(main.width), static_cast<double>(main.height)};
        waitFor(
            [&] {
                for (const auto& w : stills->normalWindows())
                    if (w.pid == program.pid && frame.outset(40, 40).contains(w.frame) &&
                        (!found || w.frame.width * w.frame.height > found->frame.width * found->frame.height))
                        found = w;
                return found.has_value();
            },
            10s);
        return found;
    }
};

TEST_F(ScreenReaders, ASnapshotAStillARegionAndPointing) {
    Program program(home, {"-TandroLaunch", "demo"});
    const auto window = mainWindow(program);
    ASSERT_EQ(displays(), (std::vector<device::ScreenRect>{{0, 0, 2560, 1600}}));
    ASSERT_TRUE(window) << "the program's main window is listed";
    ASSERT_TRUE(window->app) << "the window list names the program by its window class";
    const std::string appId = text::lowercased(*window->app);

    device::WindowSnapshotter snapshotter(windows, stills, accessibility);
    std::optional<device::WindowSnapshot> snapshot;
    const bool titled = waitFor(
        [&] {
            snapshot = snapshotter.take({}, false);
            for (const auto& w : snapshot->windows)
                if (w.pid == program.pid && w.title)
                    return true;
            return false;
        },
        30s);
    ASSERT_TRUE(titled) << "a listed window gets its title from the accessibility bus";
    for (const auto& w : snapshot->windows) {
        if (w.pid == program.pid && w.title) {
            EXPECT_EQ(w.bundleId, appId);
            EXPECT_FALSE(w.title->empty());
        }
    }
    EXPECT_EQ(device::CaptureMatch::context(snapshot->windows.front(), false, {text::uppercased(appId)}),
              std::nullopt);

    // The toolbar's Ask button, found by its label and role on the screen. (The reminders' "Done" lies deeper
    // than the walk's 18 levels in the program's own tree.)
    std::optional<device::ScreenPointAX::Found> found;
    const device::PointStep ask{"Ask tandro", std::nullopt, std::string("button"), std::nullopt};
    device::ScreenPointer pointer(windows, stills, accessibility, displays,
                                  static_cast<std::int32_t>(::getpid()));
    EXPECT_TRUE(waitFor(
        [&] {
            found = pointer.find(ask, std::nullopt, program.pid, {});
            return found.has_value();
        },
        60s))
        << "the Ask button is found";
    if (found) {
        EXPECT_EQ(found->app, window->app);
        EXPECT_TRUE(window->frame.intersects(found->frame));
        // The very button a screen reader sees.
        const auto tree = desktop().accessibleTree(program.pid);
        ASSERT_TRUE(tree);
        const auto* button = tree->find([](const tandro::test::AccessibleNode& n) {
            return n.role == "push button" && n.name.starts_with("Ask tandro");
        });
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(
            found->frame,
            (device::ScreenRect{static_cast<double>(button->x), static_cast<double>(button->y),
                                static_cast<double>(button->width), static_cast<double>(button->height)}));
    }
    EXPECT_EQ(pointer.find(ask, std::nullopt, program.pid, {appId}), std::nullopt);

    // The window under the point is the front-most there (the demo's second window may cover the main one).
    const auto under = stills->windowUnder(window->frame.mid());
    ASSERT_TRUE(under);
    EXPECT_EQ(under->pid, program.pid);
    const auto still = world.run(stills->capture(window->frame.mid(), {}));
    EXPECT_EQ(still.frame, under->frame);
    EXPECT_EQ(still.width, static_cast<std::int64_t>(under->frame.width));
    EXPECT_GT(still.jpeg.size(), 1000u);
    keep("window", still.jpeg);
    const device::ScreenRect area{window->frame.x + 20, window->frame.y + 20, 400, 300};
    const auto region = world.run(stills->capture(area, {}));
    EXPECT_EQ(region.frame, area);
    EXPECT_EQ(region.width, 400);
    EXPECT_EQ(region.app, window->app);
    keep("region", region.jpeg);
}

// Home as a screen reader reads it: every element with a text is what it is (a button, a panel, a list item,
// a text), none a mere filler; the toolbar's Ask button and a need row are buttons, and pressing the Ask
// button through the accessibility bus opens the Ask panel.
TEST_F(ScreenReaders, HomeHasNoNamedFillerAndItsButtonsPress) {
    Program program(home, {"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainWindow(program)) << "the program's main window is listed";
    std::optional<tandro::test::AccessibleNode> tree;
    const auto named = [&](const std::string& role, const std::string& start) {
        return tree->find([&](const tandro::test::AccessibleNode& n) {
            return n.role == role && n.name.starts_with(start);
        });
    };
    ASSERT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program.pid);
            return tree && named("push button", "Ask tandro, Control K") &&
                   named("push button", "Invoice Priya Natarajan CA$97");
        },
        60s))
        << "the Ask button and the need row are buttons";
    std::vector<const tandro::test::AccessibleNode*> fillers;
    tree->collect([](const auto& n) { return n.role == "filler" && !n.name.empty(); }, fillers);
    for (const auto* f : fillers)
        ADD_FAILURE() << "a filler named \"" << f->name << "\"";
    EXPECT_TRUE(named("panel", "Your brief."));
    // Each scroll bar is named by what it scrolls.
    std::vector<const tandro::test::AccessibleNode*> bars;
    tree->collect([](const auto& n) { return n.role == "scroll bar"; }, bars);
    EXPECT_FALSE(bars.empty()) << "Home scrolls";
    for (const auto* b : bars)
        EXPECT_EQ(b->name, "Home") << "a scroll bar of Home";

    // Pressed as a screen reader presses it.
    const auto bus = platform::makeAtspiDesktop();
    std::function<bool(const std::shared_ptr<platform::AccessibleElement>&, int)> press =
        [&](const std::shared_ptr<platform::AccessibleElement>& e, int depth) {
            if (e->role() == "AXButton" && e->name() == std::optional<std::string>("Ask tandro, Control K"))
                return e->perform("AXPress");
            if (depth > 60)
                return false;
            for (const auto& c : e->children(500))
                if (press(c, depth + 1))
                    return true;
            return false;
        };
    bool pressed = false;
    for (const auto& w : bus->windows(static_cast<std::int32_t>(program.pid))
                             .value_or(std::vector<std::shared_ptr<platform::AccessibleElement>>{}))
        pressed = pressed || press(w, 0);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(waitFor([&] {
        const auto shown = desktop().windows(program.pid);
        return std::any_of(shown.begin(), shown.end(), [](const auto& w) { return w.title == "Ask tandro"; });
    })) << "the Ask panel opens";
}

// Every control a screen reader reaches in a window lies on the window's picture, in the screen's pixels:
// inside the window, each inside what holds it (or starting inside it, where it is larger than what clips
// it; what a scroll view holds reaches past it where it scrolls), those of the roles `expected` among them. A
// rectangle in Qt's unscaled pixels lands at half its place, outside what holds it.
void expectOnItsWindow(const tandro::test::AccessibleNode& window, const tandro::test::ShownWindow& shown,
                       const std::vector<std::string>& expected) {
    using Node = tandro::test::AccessibleNode;
    const auto shows = [](const Node& n) { return n.showing && n.width > 0 && n.height > 0; };
    const auto describe = [](const Node& n) {
        return n.role + " \"" + n.name + "\" at " + std::to_string(n.x) + "," + std::to_string(n.y) + " " +
               std::to_string(n.width) + "x" + std::to_string(n.height);
    };
    // A window manager's border at most apart, and a pixel of rounding.
    const auto inside = [](const Node& n, int x, int y, int width, int height, int slack) {
        return n.x >= x - slack && n.y >= y - slack && n.x + n.width <= x + width + slack &&
               n.y + n.height <= y + height + slack;
    };
    EXPECT_TRUE(inside(window, shown.x, shown.y, shown.width, shown.height, 40))
        << describe(window) << ", off the window at " << shown.x << "," << shown.y << " " << shown.width
        << "x" << shown.height;
    std::set<std::string> roles;
    std::function<void(const Node&)> walk = [&](const Node& parent) {
        for (const Node& c : parent.children) {
            if (!shows(c))
                continue;
            roles.insert(c.role);
            const bool scrolled = parent.role == "scroll pane" || parent.role == "viewport";
            const bool overlaps = c.x < parent.x + parent.width && parent.x < c.x + c.width &&
                                  c.y < parent.y + parent.height && parent.y < c.y + c.height;
            // Content larger than what clips it starts inside it.
            const bool starts = c.x >= parent.x - 2 && c.y >= parent.y - 2 && c.x < parent.x + parent.width &&
                                c.y < parent.y + parent.height;
            EXPECT_TRUE(scrolled ? overlaps
                                 : inside(c, parent.x, parent.y, parent.width, parent.height, 2) || starts)
                << describe(c) << ", off what holds it: " << describe(parent);
            walk(c);
        }
    };
    walk(window);
    for (const auto& role : expected)
        EXPECT_TRUE(roles.contains(role)) << "a " << role << " among the controls";
}

// A screen reader is told which of the palette's rows are in view, at the screen's density and at twice it:
// a row wholly below the edge of the palette's list is offscreen, not showing, and a row in the list shows
// where it is drawn, inside the list and the panel.
TEST_F(ScreenReaders, ThePalettesRowsBelowItsEdgeAreOffscreenAndThoseInViewShowWhereTheyAre) {
    using Node = tandro::test::AccessibleNode;
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("at ") + scale + "x");
        home.env["QT_SCALE_FACTOR"] = scale;
        Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "palette"});
        std::optional<tandro::test::ShownWindow> panel;
        ASSERT_TRUE(waitFor(
            [&] {
                for (const auto& w : desktop().windows(program.pid))
                    if (w.title == "Ask tandro")
                        panel = w;
                return panel.has_value();
            },
            60s))
            << "the palette opens";
        // The list of rows: what shows of the palette's results, which scroll taller than it.
        std::function<const Node*(const Node&)> viewportOf = [&](const Node& n) -> const Node* {
            for (const Node& c : n.children) {
                if (c.height > n.height + 20 &&
                    c.find([](const Node& r) { return r.role == "radio button"; }))
                    return &n;
                if (const Node* v = viewportOf(c))
                    return v;
            }
            return nullptr;
        };
        const auto listOf = [&](const Node& tree) -> const Node* {
            const Node* frame =
                tree.find([](const Node& n) { return n.role == "frame" && n.name == "Ask tandro"; });
            return frame ? viewportOf(*frame) : nullptr;
        };
        std::optional<Node> tree;
        std::vector<const Node*> below, inView;
        const Node* list = nullptr;
        const bool read = waitFor(
            [&] {
                tree = desktop().accessibleTree(program.pid);
                list = tree ? listOf(*tree) : nullptr;
                if (!list)
                    return false;
                below.clear();
                inView.clear();
                std::vector<const Node*> rows;
                list->collect([](const Node& n) { return n.role == "radio button" && n.height > 0; }, rows);
                for (const Node* row : rows) {
                    if (row->y >= list->y + list->height)
                        below.push_back(row);
                    else if (row->y >= list->y && row->y + row->height <= list->y + list->height)
                        inView.push_back(row);
                }
                return !below.empty() && !inView.empty();
            },
            60s);
        ASSERT_TRUE(read) << "the palette lists more rows than it shows";
        for (const Node* row : below)
            EXPECT_FALSE(row->showing) << "\"" << row->name << "\" at y " << row->y
                                       << ", below the list's edge at " << list->y + list->height;
        for (const Node* row : inView) {
            EXPECT_TRUE(row->showing) << "\"" << row->name << "\" in view";
            EXPECT_GE(row->x, panel->x);
            EXPECT_LE(row->x + row->width, panel->x + panel->width) << row->name;
            EXPECT_GE(row->y, panel->y);
            EXPECT_LE(row->y + row->height, panel->y + panel->height) << row->name;
        }
    }
}

// At twice the density a screen reader finds a control where it is on the screen: the window's frame covers
// the window and the Ask button lies inside it at its drawn size, in the screen's pixels.
TEST_F(ScreenReaders, AtTwiceTheDensityTheRectanglesAreTheScreens) {
    home.env["QT_SCALE_FACTOR"] = "2";
    Program program(home, {"-TandroLaunch", "demo"});
    ASSERT_TRUE(mainWindow(program)) << "the program's main window is listed";
    std::optional<tandro::test::ShownWindow> main;
    for (const auto& w : desktop().windows(program.pid))
        if (w.title == "Home \u2014 tandro")
            main = w;
    ASSERT_TRUE(main);
    std::optional<tandro::test::AccessibleNode> tree;
    const tandro::test::AccessibleNode* ask = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program.pid);
            ask = tree ? tree->find([](const auto& n) {
                return n.role == "push button" && n.name.starts_with("Ask tandro, Control K");
            })
                       : nullptr;
            return ask && ask->width > 0;
        },
        60s));
    const tandro::test::AccessibleNode* frame = tree->mainFrame();
    ASSERT_TRUE(frame);
    // The frame is the window (a window manager's border at most apart), not half of it.
    EXPECT_NEAR(frame->x, main->x, 40);
    EXPECT_NEAR(frame->y, main->y, 40);
    EXPECT_NEAR(frame->width, main->width, 40);
    EXPECT_NEAR(frame->height, main->height, 40);
    EXPECT_GE(ask->x, main->x);
    EXPECT_GE(ask->y, main->y);
    EXPECT_LE(ask->x + ask->width, main->x + main->width);
    EXPECT_LE(ask->y + ask->height, main->y + main->height);
    // So does every control in the window, Qt's own (the menu bar, scroll bars) as well.
    expectOnItsWindow(*frame, *main, {"menu bar", "menu item"});

    // And in the Ask panel, its field too.
    ASSERT_TRUE(desktop().press(program.pid, "push button", "Ask tandro, Control K"));
    std::optional<tandro::test::ShownWindow> panel;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& w : desktop().windows(program.pid))
            if (w.title == "Ask tandro")
                panel = w;
        return panel.has_value();
    })) << "the Ask panel opens";
    const tandro::test::AccessibleNode* panelFrame = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program.pid);
            panelFrame = tree ? tree->find([](const auto& n) {
                return n.name == "Ask tandro" && n.showing && n.width > 0 &&
                       n.find([](const auto& c) { return c.role == "text" && c.showing && c.width > 0; });
            })
                              : nullptr;
            return panelFrame != nullptr;
        },
        60s))
        << "the panel and its field are on the bus";
    expectOnItsWindow(*panelFrame, *panel, {"text"});
}

// An element's extents are the same size in window coordinates as on the screen, and its place there is
// its distance from its window's corner, at every density and wherever the window is (a place of an odd
// pixel at 1.5x too): a magnifier asking in window coordinates is sent where the element is. Each window of
// the program, and every element in it, those of no width or height too. The window itself is told where the
// X server has it, to the pixel.
TEST_F(ScreenReaders, AnElementsExtentsAreTheSameInItsWindowAsOnTheScreenAtEveryDensity) {
    using Node = tandro::test::AccessibleNode;
    for (const char* scale : {"1", "1.5", "2"}) {
        SCOPED_TRACE(std::string("at ") + scale + "x");
        home.env["QT_SCALE_FACTOR"] = scale;
        // The same home each time: the first-run window shows at the first start alone.
        Program program(home, {"-TandroLaunch", "demo"});
        auto main = desktop().mainWindow(program.pid);
        ASSERT_TRUE(main) << "the main window shows";
        const auto describe = [](const Node& n) {
            return n.role + " \"" + n.name.substr(0, 40) + "\" at " + std::to_string(n.x) + "," +
                   std::to_string(n.y) + " " + std::to_string(n.width) + "x" + std::to_string(n.height) +
                   ", in its window " + std::to_string(n.windowX) + "," + std::to_string(n.windowY) + " " +
                   std::to_string(n.windowWidth) + "x" + std::to_string(n.windowHeight);
        };
        // Two places a pixel apart, so that one of them is odd whatever the window manager's frame adds.
        for (const int at : {301, 302}) {
            SCOPED_TRACE("moved to " + std::to_string(at));
            desktop().moveByWindowManager(*main, at, at);
            std::optional<tandro::test::ShownWindow> shown;
            std::optional<Node> tree;
            const Node* frame = nullptr;
            // Read once the program has its window where the X server has it.
            ASSERT_TRUE(waitFor(
                [&] {
                    shown.reset();
                    for (const auto& w : desktop().windows(program.pid))
                        if (w.id == main->id)
                            shown = w;
                    if (!shown || shown->x == main->x)
                        return false;
                    tree = desktop().fullAccessibleTree(program.pid);
                    frame = tree ? tree->mainFrame() : nullptr;
                    return frame && frame->x == shown->x && frame->y == shown->y &&
                           tree->find([](const Node& n) {
                               return n.role == "push button" &&
                                      n.name.starts_with("Ask tandro, Control K") && n.width > 0;
                           });
                },
                60s))
                << "the main window is told where the X server has it"
                << (frame && shown ? ": " + describe(*frame) + ", on the X server at " +
                                         std::to_string(shown->x) + "," + std::to_string(shown->y)
                                   : std::string());
            int checked = 0;
            int sizeless = 0;
            for (const Node& window : tree->children) {
                if (!window.placed)
                    continue;
                EXPECT_EQ(std::make_pair(window.windowX, window.windowY), std::make_pair(0, 0))
                    << describe(window);
                std::function<void(const Node&)> walk = [&](const Node& n) {
                    if (n.placed) {
                        ++checked;
                        if (n.width == 0 || n.height == 0)
                            ++sizeless;
                        EXPECT_TRUE(n.windowWidth == n.width && n.windowHeight == n.height &&
                                    n.windowX == n.x - window.x && n.windowY == n.y - window.y)
                            << describe(n) << "; its window at " << window.x << "," << window.y;
                    }
                    for (const Node& c : n.children)
                        walk(c);
                };
                walk(window);
            }
            EXPECT_GT(checked, 20) << "the windows' elements are read";
            EXPECT_GT(sizeless, 0) << "elements of no width or height are among them";
            main = shown;
        }
    }
}

// Bookings' choice of view is one choice of three, as a screen reader reads it: radio buttons in a group
// named "Calendar view", the view shown checked, and a press on another (as a screen reader presses) chooses
// it.
TEST_F(ScreenReaders, BookingsViewIsOneChoiceOfThreeInAGroupNamedCalendarView) {
    using Node = tandro::test::AccessibleNode;
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "bookings"});
    const auto group = [](const Node& tree) {
        return tree.find([](const Node& n) {
            return n.name == "Calendar view" && n.showing &&
                   n.find([](const Node& c) { return c.role == "radio button"; });
        });
    };
    const auto choice = [](const Node& in, const std::string& name) {
        return in.find([&](const Node& n) { return n.role == "radio button" && n.name == name; });
    };
    std::optional<Node> tree;
    ASSERT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program.pid);
            return tree && group(*tree);
        },
        60s))
        << "Bookings shows its choice of view";
    const Node* view = group(*tree);
    EXPECT_EQ(view->role, "panel");
    std::vector<const Node*> checked;
    view->collect([](const Node& n) { return n.role == "check box" || n.role == "toggle button"; }, checked);
    EXPECT_TRUE(checked.empty()) << "a choice told as a check box: " << checked.front()->name;
    checked.clear();
    view->collect([](const Node& n) { return n.role == "radio button" && n.checked; }, checked);
    ASSERT_EQ(checked.size(), 1u) << "one of them is chosen";
    for (const char* name : {"Day", "Week", "List"})
        EXPECT_TRUE(choice(*view, name)) << name;
    const std::string other = checked.front()->name == "List" ? "Day" : "List";
    ASSERT_TRUE(desktop().press(program.pid, "radio button", other));
    EXPECT_TRUE(waitFor(
        [&] {
            tree = desktop().accessibleTree(program.pid);
            const Node* now = tree ? group(*tree) : nullptr;
            const Node* chosen = now ? choice(*now, other) : nullptr;
            return chosen && chosen->checked;
        },
        30s))
        << other << " is chosen";
}

} // namespace
