// The live assistant's screen readers on a real desktop (a private X server with openbox and the
// accessibility bus), reading the program's own windows from this test process as they would read any other
// program: the window list with the titles the accessibility bus gives, a still of a window and of a region
// of the screen, and pointing at a labelled button.
#include "tests/TandroForMac/desktop_support.hpp"
#include "tests/TandroForMac/program_support.hpp"

#include "base/async/test_world.hpp"
#include "mac/screen/live_accessibility.hpp"
#include "mac/screen/live_screen_stills.hpp"
#include "mac/screen/screen_pointer.hpp"
#include "mac/screen/window_snapshotter.hpp"
#include "platform/accessibility/accessible_desktop.hpp"
#include "platform/windows/desktop_windows.hpp"

#include <gtest/gtest.h>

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

    std::optional<mac::LiveScreenStills::WindowRef> shownWindow(const Program& program) {
        std::optional<mac::LiveScreenStills::WindowRef> found;
        waitFor(
            [&] {
                for (const auto& w : stills->normalWindows())
                    if (w.pid == program.pid)
                        found = w;
                return found.has_value();
            },
            30s);
        return found;
    }
};

TEST_F(ScreenReaders, ASnapshotAStillARegionAndPointing) {
    Program program(home, {"-TandroLaunch", "demo"});
    const auto window = shownWindow(program);
    ASSERT_TRUE(window) << "the program's window is listed";
    EXPECT_EQ(window->app, "tandro");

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
            EXPECT_EQ(w.bundleId, "tandro");
            EXPECT_FALSE(w.title->empty());
        }
    }
    EXPECT_EQ(mac::CaptureMatch::context(snapshot->windows.front(), false, {"TANDRO"}), std::nullopt);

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
        EXPECT_EQ(found->app, "tandro");
        EXPECT_GT(found->frame.width, 2);
        EXPECT_TRUE(window->frame.intersects(found->frame));
    }
    EXPECT_EQ(pointer.find("Done", std::string("button"), std::nullopt, program.pid, {"tandro"}),
              std::nullopt);

    const auto still = world.run(stills->capture(window->frame.mid(), {}));
    EXPECT_EQ(still.frame, window->frame);
    EXPECT_GT(still.jpeg.size(), 1000u);
    keep("window", still.jpeg);
    const mac::ScreenRect area{window->frame.x + 20, window->frame.y + 20, 400, 300};
    const auto region = world.run(stills->capture(area, {}));
    EXPECT_EQ(region.frame, area);
    EXPECT_EQ(region.width, 400);
    EXPECT_EQ(region.app, "tandro");
    keep("region", region.jpeg);
}

} // namespace
