#include "device/screen/live_screen_stills.hpp"

#include "base/async/test_world.hpp"
#include "core/kit_brand.hpp"
#include "platform/screen/fake_displays.hpp"
#include "platform/windows/fake_desktop_windows.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Skip = LiveScreenStills::Skip;
using platform::DesktopWindow;

constexpr std::int32_t kOwn = 100;

DesktopWindow window(std::uint32_t id, std::int32_t pid, platform::ScreenRect frame, std::string app,
                     std::int64_t layer = 0) {
    std::string appId = app;
    std::transform(appId.begin(), appId.end(), appId.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return {id, pid, frame, layer, app, appId, app + " window"};
}

class LiveScreenStillsTest : public ::testing::Test {
protected:
    rt::test::World world;
    std::shared_ptr<platform::FakeDesktopWindows> desktop = std::make_shared<platform::FakeDesktopWindows>();
    std::shared_ptr<StillFrames> frames = std::make_shared<StillFrames>();
    std::vector<ScreenRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    LiveScreenStills stills{desktop, frames, std::make_shared<rt::SerialQueue>("test.stills"),
                            [this] { return screens; }, kOwn};

    Skip skipOf(rt::Task<LiveScreenStills::Still> task) {
        try {
            world.run(std::move(task));
        } catch (const Skip& skip) {
            return skip;
        }
        ADD_FAILURE() << "no skip";
        return Skip(Skip::Kind::failed, "none");
    }
};

TEST_F(LiveScreenStillsTest, NormalWindowsAreOtherProgramsLargerThan80By60) {
    desktop->list = {window(1, 7, {0, 0, 81, 61}, "Big"),      window(2, 7, {0, 0, 80, 61}, "Narrow"),
                     window(3, 7, {0, 0, 81, 60}, "Low"),      window(4, 7, {0, 0, 500, 500}, "Panel", 1),
                     window(5, kOwn, {0, 0, 500, 500}, "Own"), window(6, 8, {10, 10, 400, 300}, "Editor")};
    const auto normal = stills.normalWindows();
    ASSERT_EQ(normal.size(), 2u);
    EXPECT_EQ(normal[0], (LiveScreenStills::WindowRef{1, 7, {0, 0, 81, 61}, std::string("Big")}));
    EXPECT_EQ(normal[1].id, 6u);
    EXPECT_EQ(stills.windowUnder({200, 200})->id, 6u);
    EXPECT_EQ(stills.windowUnder({5000, 5000}), std::nullopt);
}

TEST_F(LiveScreenStillsTest, TheFrontWindowIsPicturedAndRecorded) {
    desktop->list = {window(6, 8, {10, 20, 300, 200}, "Editor")};
    const auto still = world.run(stills.capture(std::vector<std::string>{}));
    // 300 × 200 points would be 600 × 400 pixels; the picture is never enlarged beyond what the screen holds.
    EXPECT_EQ(still.width, 300);
    EXPECT_EQ(still.height, 200);
    EXPECT_EQ(still.thumb.size(), 144u);
    EXPECT_EQ(still.app, "Editor");
    EXPECT_EQ(still.title, "Editor window");
    EXPECT_EQ(still.frame, (ScreenRect{10, 20, 300, 200}));
    EXPECT_EQ(still.jpeg[0], 0xff);
    const auto frame = frames->latest(rt::clock().wall());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->frame, still.frame);
    EXPECT_EQ(frame->width, 300);
}

TEST_F(LiveScreenStillsTest, BlockedAppsAndNoPermission) {
    desktop->list = {window(6, 8, {10, 20, 300, 200}, "Editor")};
    EXPECT_EQ(skipOf(stills.capture(std::vector<std::string>{"EDITOR"})),
              Skip(Skip::Kind::blocked, "Editor"));
    EXPECT_EQ(skipOf(stills.capture(ScreenPoint{50, 50}, {"editor"})), Skip(Skip::Kind::blocked, "Editor"));
    EXPECT_EQ(skipOf(stills.capture(ScreenRect{0, 0, 100, 100}, {"editor"})),
              Skip(Skip::Kind::blocked, "Editor"));
    EXPECT_EQ(skipOf(stills.capture(ScreenPoint{900, 900}, {})), Skip(Skip::Kind::noWindow));
    // The apps computer use never touches are never pictured either: a password prompt, this program.
    desktop->list = {window(7, 9, {10, 20, 300, 200}, "Pinentry-gnome3")};
    EXPECT_EQ(skipOf(stills.capture(std::vector<std::string>{})),
              Skip(Skip::Kind::blocked, "Pinentry-gnome3"));
    desktop->list = {window(7, 9, {10, 20, 300, 200}, KitBrand::current().id)};
    EXPECT_EQ(skipOf(stills.capture(std::vector<std::string>{})).kind, Skip::Kind::blocked);
    desktop->list = {window(6, 8, {10, 20, 300, 200}, "Editor")};
    EXPECT_EQ(frames->latest(rt::clock().wall()), std::nullopt);
    desktop->capture = false;
    EXPECT_EQ(skipOf(stills.capture(std::vector<std::string>{})), Skip(Skip::Kind::noPermission));
    desktop->list.clear();
    desktop->capture = true;
    EXPECT_EQ(skipOf(stills.capture(std::vector<std::string>{})), Skip(Skip::Kind::noWindow));
}

TEST_F(LiveScreenStillsTest, RegionsAreWidenedCutToTheirDisplayAndChecked) {
    const auto narrow = world.run(stills.capture(ScreenRect{100.2, 100, 7.5, 50}, {}));
    EXPECT_GE(narrow.frame.width, 8);
    EXPECT_EQ(skipOf(stills.capture(ScreenRect{100, 100, 100, 7}, {})), Skip(Skip::Kind::noWindow));
    const auto half = world.run(stills.capture(ScreenRect{1800, 100, 300, 100}, {}));
    EXPECT_EQ(half.frame, (ScreenRect{1920, 100, 180, 100}));
    // The midpoint on no display: the first display, and nothing of the region lies on it.
    EXPECT_EQ(skipOf(stills.capture(ScreenRect{5000, 5000, 100, 100}, {})), Skip(Skip::Kind::noWindow));
    screens.clear();
    EXPECT_EQ(skipOf(stills.capture(ScreenRect{0, 0, 100, 100}, {})), Skip(Skip::Kind::noWindow));
}

TEST(LiveScreenStillsSize, AsIfEachPointWereTwoPixels) {
    EXPECT_EQ(LiveScreenStills::pixelSize(300, 200, std::nullopt), (std::pair<int, int>{600, 400}));
    EXPECT_EQ(LiveScreenStills::pixelSize(1000, 500, std::nullopt), (std::pair<int, int>{1456, 728}));
    const auto budget = LiveScreenStills::pixelSize(1500, 1500, LiveScreenStills::lookMaxPixels);
    EXPECT_LE(static_cast<std::int64_t>(budget.first) * budget.second, LiveScreenStills::lookMaxPixels);
}

} // namespace
} // namespace tandro::device

namespace tandro::device {
namespace {

TEST(DisplayFrames, EachMonitorAsTheRootPlacesItReadAtEachCall) {
    auto displays = std::make_shared<platform::screen::FakeDisplays>(std::vector<platform::screen::Display>{
        {"DP-1", 1920, -200, 1280, 1024, false, 1.0}, {"eDP-1", 0, 0, 1920, 1080, true, 1.0}});
    const auto frames = displayFrames(displays);
    EXPECT_EQ(frames(), (std::vector<ScreenRect>{{1920, -200, 1280, 1024}, {0, 0, 1920, 1080}}));
    displays->set({});
    EXPECT_TRUE(frames().empty());
}

} // namespace
} // namespace tandro::device
