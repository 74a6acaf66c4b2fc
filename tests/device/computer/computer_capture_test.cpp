#include "device/computer/computer_capture.hpp"

#include "base/codec/base64.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/running_apps.hpp"
#include "device/device_data_error.hpp"
#include "platform/image/fake_image_codec.hpp"
#include "platform/screen/fake_displays.hpp"
#include "platform/screen/fake_screen_capture.hpp"
#include "platform/windows/fake_desktop_windows.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::DesktopWindow;
using PRect = platform::ScreenRect;

DesktopWindow window(std::uint32_t id, std::int32_t pid, PRect frame, std::string appId,
                     std::int64_t layer = 0) {
    return {id, pid, frame, layer, appId, appId, appId};
}

std::uint8_t at(const platform::DecodedImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.stride + static_cast<std::size_t>(x) * 4];
}

TEST(ComputerCaptureAreas, SubtractLeavesUpToFourPieces) {
    EXPECT_EQ(ComputerCapture::subtract({0, 0, 10, 10}, {20, 20, 5, 5}),
              (std::vector<PRect>{{0, 0, 10, 10}}));
    EXPECT_TRUE(ComputerCapture::subtract({0, 0, 10, 10}, {-5, -5, 30, 30}).empty());
    EXPECT_EQ(ComputerCapture::subtract({0, 0, 10, 10}, {4, 4, 2, 2}),
              (std::vector<PRect>{{0, 0, 10, 4}, {0, 6, 10, 4}, {0, 4, 4, 2}, {6, 4, 4, 2}}));
}

TEST(ComputerCaptureAreas, AnExcludedWindowIsPaintedOnlyWhereNoOtherAppCoversIt) {
    const std::vector<DesktopWindow> windows{
        window(1, 10, {0, 0, 50, 100}, "editor"),    // front, covers the left half of the vault
        window(2, 20, {0, 0, 100, 100}, "vault"),    // off-limits
        window(3, 20, {20, 20, 10, 10}, "vault"),    // its own second window, under its first
        window(4, 30, {200, 0, 50, 50}, "panel", 1), // not an app window
        window(5, 40, {300, 0, 10, 10}, "blocked"),
    };
    const auto excluded = [](const DesktopWindow& w) { return w.appId == "vault" || w.appId == "blocked"; };
    EXPECT_EQ(ComputerCapture::hiddenAreas(windows, excluded),
              (std::vector<PRect>{{50, 0, 50, 100}, {300, 0, 10, 10}}))
        << "the second vault window lies wholly under the editor";
}

struct CaptureTest : ::testing::Test {
    std::shared_ptr<platform::FakeDesktopWindows> windows = std::make_shared<platform::FakeDesktopWindows>();
    std::shared_ptr<platform::screen::FakeDisplays> displays =
        std::make_shared<platform::screen::FakeDisplays>(std::vector<platform::screen::Display>{
            {"side", -200, 0, 200, 100, false, 1}, {"main", 0, 0, 400, 200, true, 1}});
    std::shared_ptr<platform::screen::FakeScreenCapture> screen =
        std::make_shared<platform::screen::FakeScreenCapture>();
    std::shared_ptr<platform::FakeImageCodec> codec = std::make_shared<platform::FakeImageCodec>();
    std::shared_ptr<RunningApps> apps = std::make_shared<RunningApps>(
        RunningApps::Parts{windows, [](std::int32_t, const std::optional<std::string>& c) { return c; },
                           [](std::string_view) { return std::optional<platform::apps::InstalledApp>(); }});
    ComputerCapture capture{{windows, apps, displays, screen, codec, 99}};
    ComputerGeometry geometry = ComputerGeometry::make({0, 0}, 400, 200, 1);
};

TEST_F(CaptureTest, TheMainDisplayIsTakenWithThePointerAndGivenAtTheGeometrysSize) {
    screen->picture.reset();
    const auto shot = capture.capture(geometry, {});
    ASSERT_EQ(screen->asked.size(), 1u);
    EXPECT_EQ(screen->asked[0].display.name, "main");
    EXPECT_TRUE(screen->asked[0].cursor);
    EXPECT_EQ(shot.width, geometry.width);
    EXPECT_EQ(shot.height, geometry.height);
    const auto bytes = base64Decode(shot.data);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "frame 400 200 0.620000");
    EXPECT_EQ(shot.toJSON().dump(), R"({"data":")" + shot.data + R"(","height":200,"width":400})");
}

TEST_F(CaptureTest, ThisProgramHardBlockedAndOffLimitsAppsArePaintedOutInAnyLetterCase) {
    platform::DecodedImage frame{400, 200, 1600, std::vector<std::uint8_t>(1600 * 200, 200)};
    screen->picture = frame;
    windows->list = {window(1, 99, {0, 0, 10, 10}, "tandro"),
                     window(2, 5, {100, 0, 10, 10}, "org.keepassxc.KeePassXC"),
                     window(3, 6, {200, 0, 10, 10}, ""), window(4, 7, {300, 0, 10, 10}, "lxpolkit")};
    capture.capture(geometry, {"ORG.KEEPASSXC.KEEPASSXC"});
    const auto painted = *codec->lastFrame();
    EXPECT_EQ(at(painted, 5, 5), ComputerCapture::paintGrey);
    EXPECT_EQ(at(painted, 105, 5), ComputerCapture::paintGrey);
    EXPECT_EQ(at(painted, 205, 5), 200) << "an app without an id stays";
    EXPECT_EQ(at(painted, 305, 5), ComputerCapture::paintGrey);
    EXPECT_EQ(at(painted, 50, 50), 200);
}

TEST_F(CaptureTest, ARegionAndSizeMakeAZoomAndFailuresAreSentences) {
    const auto shot = capture.capture(geometry, {}, ScreenRect{10, 10, 100, 50}, std::pair{300, 150});
    EXPECT_EQ(shot.width, 300);
    EXPECT_EQ(codec->frames().back(), (platform::FakeImageCodec::Frame{300, 150, 0.62}));

    const auto message = [&] {
        try {
            capture.capture(geometry, {});
        } catch (const DeviceDataError& e) {
            return e.message;
        }
        return std::string();
    };
    screen->fails = true;
    EXPECT_EQ(message().rfind("Couldn't take a screenshot: ", 0), 0u);
    screen->can = false;
    EXPECT_EQ(message(),
              KitBrand::current().name + " needs Screen Recording on this computer (Settings, Permissions).");
    screen->can = true;
    screen->fails = false;
    displays->set({});
    EXPECT_EQ(message(), "No display to capture.");
}

} // namespace
} // namespace tandro::device
