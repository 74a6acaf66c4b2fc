// The live assistant's screen readers on a real desktop (a private X server with openbox and the
// accessibility bus), reading the program's own windows from this test process as they would read any other
// program: the window list with the titles the accessibility bus gives, a still of a window and of a region
// of the screen, and pointing at a labelled button.
#include "tests/TandroForMac/desktop_support.hpp"
#include "tests/TandroForMac/program_support.hpp"

#include "base/async/test_world.hpp"
#include "base/text/unicode.hpp"
#include "mac/screen/live_accessibility.hpp"
#include "mac/screen/live_screen_stills.hpp"
#include "mac/screen/screen_pointer.hpp"
#include "mac/screen/window_snapshotter.hpp"
#include "platform/accessibility/accessible_desktop.hpp"
#include "platform/windows/desktop_windows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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
    std::shared_ptr<mac::DesktopScreenAccessibility> accessibility;
    std::shared_ptr<mac::LiveScreenStills> stills;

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
        accessibility = std::make_shared<mac::DesktopScreenAccessibility>(platform::makeAtspiDesktop());
        stills = std::make_shared<mac::LiveScreenStills>(
            windows, std::make_shared<mac::StillFrames>(), std::make_shared<rt::SerialQueue>("test.stills"),
            [] {
                return std::vector<mac::ScreenRect>{{0, 0, 1280, 960}};
            },
            static_cast<std::int32_t>(::getpid()));
    }

    // The demo's main window, brought to the front, as the window list gives it.
    std::optional<mac::LiveScreenStills::WindowRef> mainWindow(const Program& program) {
        std::vector<tandro::test::ShownWindow> shown;
        waitFor(
            [&] {
                shown = desktop().windows(program.pid);
                return std::any_of(shown.begin(), shown.end(),
                                   [](const auto& w) { return w.title == "tandro"; });
            },
            30s);
        const auto main =
            std::find_if(shown.begin(), shown.end(), [](const auto& w) { return w.title == "tandro"; });
        if (main == shown.end() || !desktop().activate(*main))
            return std::nullopt;
        // The window manager frames the window, so the list's entry is matched by where it is: the largest
        // window of the program inside the frame.
        std::optional<mac::LiveScreenStills::WindowRef> found;
        const mac::ScreenRect frame{static_cast<double>(main->x), static_cast<double>(main->y),
                                    static_cast<double>(main->width), static_cast<double>(main->height)};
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
    ASSERT_TRUE(window) << "the program's main window is listed";
    ASSERT_TRUE(window->app) << "the window list names the program by its window class";
    const std::string appId = text::lowercased(*window->app);

    mac::WindowSnapshotter snapshotter(windows, stills, accessibility);
    std::optional<mac::WindowSnapshot> snapshot;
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
    EXPECT_EQ(mac::CaptureMatch::context(snapshot->windows.front(), false, {text::uppercased(appId)}),
              std::nullopt);

    // "Done" on a reminder of the demo's Home: found by its label and role on the screen.
    std::optional<mac::ScreenPointAX::Found> found;
    mac::ScreenPointer pointer(
        windows, stills, accessibility,
        [] {
            return std::vector<mac::ScreenRect>{{0, 0, 1280, 960}};
        },
        static_cast<std::int32_t>(::getpid()));
    EXPECT_TRUE(waitFor(
        [&] {
            found = pointer.find("Done", std::string("button"), std::nullopt, program.pid, {});
            return found.has_value();
        },
        30s))
        << "the Done button is found";
    if (found) {
        EXPECT_EQ(found->app, window->app);
        EXPECT_GT(found->frame.width, 2);
        EXPECT_TRUE(window->frame.intersects(found->frame));
    }
    EXPECT_EQ(pointer.find("Done", std::string("button"), std::nullopt, program.pid, {appId}), std::nullopt);

    // The window under the point is the front-most there (the demo's second window may cover the main one).
    const auto under = stills->windowUnder(window->frame.mid());
    ASSERT_TRUE(under);
    EXPECT_EQ(under->pid, program.pid);
    const auto still = world.run(stills->capture(window->frame.mid(), {}));
    EXPECT_EQ(still.frame, under->frame);
    EXPECT_EQ(still.width, static_cast<std::int64_t>(under->frame.width));
    EXPECT_GT(still.jpeg.size(), 1000u);
    keep("window", still.jpeg);
    const mac::ScreenRect area{window->frame.x + 20, window->frame.y + 20, 400, 300};
    const auto region = world.run(stills->capture(area, {}));
    EXPECT_EQ(region.frame, area);
    EXPECT_EQ(region.width, 400);
    EXPECT_EQ(region.app, window->app);
    keep("region", region.jpeg);
}

} // namespace
