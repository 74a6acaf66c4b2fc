// links: tandro_device tandro_platform_image_qt Qt6::Gui
#include <benchmark/benchmark.h>

#include "bench/support/goal_clock.hpp"
#include "device/computer/computer_capture.hpp"
#include "device/computer/running_apps.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/screen/fake_displays.hpp"
#include "platform/screen/fake_screen_capture.hpp"
#include "platform/windows/fake_desktop_windows.hpp"

#include <QGuiApplication>

#include <cstdlib>

// A screenshot on a 2560 by 1440 display: three off-limits windows painted out (one partly under another
// app's window), the frame scaled to 1456 by 819 and written as JPEG at 0.62, then Base64. The screen read
// itself is left out (it is the display server's). The goal is 50 ms, three frames at 60 Hz; "goal" below 1
// meets it.

namespace {

using namespace tandro;

platform::DecodedImage desktopFrame() {
    // Bands and gradients, so the encoder has edges and flat areas as on a real desktop.
    platform::DecodedImage out{2560, 1440, 2560 * 4, {}};
    out.pixels.resize(out.stride * 1440);
    for (int y = 0; y < 1440; ++y) {
        for (int x = 0; x < 2560; ++x) {
            std::uint8_t* p = out.pixels.data() + static_cast<std::size_t>(y) * out.stride + x * 4;
            const bool band = (y / 24) % 2 == 0;
            p[0] = static_cast<std::uint8_t>(band ? 240 : x * 255 / 2560);
            p[1] = static_cast<std::uint8_t>(band ? 240 : y * 255 / 1440);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            p[3] = 255;
        }
    }
    return out;
}

void BM_CaptureFrame(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_computer_capture";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);

    auto windows = std::make_shared<platform::FakeDesktopWindows>();
    windows->list = {
        {1, 10, {100, 100, 900, 700}, 0, "Editor", "org.example.Editor", "notes"},
        {2, 20, {600, 300, 1000, 800}, 0, "Vault", "org.keepassxc.KeePassXC", "vault"},
        {3, 30, {1800, 100, 600, 500}, 0, "Bank", "org.example.Bank", "bank"},
        {4, 40, {200, 900, 700, 400}, 0, "Chat", "org.example.Chat", "chat"},
    };
    auto screen = std::make_shared<platform::screen::FakeScreenCapture>();
    screen->picture = desktopFrame();
    auto displays = std::make_shared<platform::screen::FakeDisplays>(
        std::vector<platform::screen::Display>{{"main", 0, 0, 2560, 1440, true, 1}});
    auto apps = std::make_shared<device::RunningApps>(device::RunningApps::Parts{
        windows, [](std::int32_t, const std::optional<std::string>& c) { return c; },
        [](std::string_view) { return std::optional<platform::apps::InstalledApp>(); }});
    device::ComputerCapture capture({windows, apps, displays, screen, platform::makeQtImageCodec(), 99});
    const auto geometry = device::ComputerGeometry::make({0, 0}, 2560, 1440, 1);
    const std::vector<std::string> offLimits{"org.keepassxc.KeePassXC", "org.example.Bank",
                                             "org.example.Chat"};

    tandro::bench::GoalClock clock(state, 50);
    for (auto _ : state) {
        clock.time([&] {
            auto shot = capture.capture(geometry, offLimits);
            benchmark::DoNotOptimize(shot);
        });
    }
    state.counters["width"] = geometry.width;
    state.counters["height"] = geometry.height;
}

} // namespace

BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond);
