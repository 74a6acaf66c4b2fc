// links: tandro_device tandro_platform_image_qt Qt6::Gui
#include <benchmark/benchmark.h>

#include "bench/support/goal_clock.hpp"
#include "bench/support/pictures.hpp"
#include "bench/support/ratios.hpp"
#include "device/computer/computer_capture.hpp"
#include "device/computer/running_apps.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/screen/fake_displays.hpp"
#include "platform/screen/fake_screen_capture.hpp"
#include "platform/windows/fake_desktop_windows.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>

// A screenshot on a 2560 by 1440 display: three off-limits windows painted out (one partly under another
// app's window), the frame scaled to 1456 by 819 and written as JPEG at 0.62, then Base64. The screen read
// itself is left out (it is the display server's). The goal is 50 ms, three frames at 60 Hz; "goal" below 1
// meets it. Beside it, the same frame with Qt's own smooth scaling on one thread, and the scaling alone at
// the frame's sizes, the program's against Qt's on one thread: each goal is at most 1. The ratios are printed
// after the table.

namespace {

using namespace tandro;

// Builds the picture both capture benchmarks feed to the fake screen and both scaling benchmarks
// start from. Pixels are four bytes each, so a row takes 10,240 bytes and the whole frame
// 14,745,600. No randomness goes in, so each call gives the same bytes and paired runs work on
// equal input.
platform::DecodedImage desktopFrame() {
    // Bands and gradients, so the encoder has edges and flat areas as on a real desktop.
    platform::DecodedImage out{2560, 1440, 2560 * 4, {}};
    // The loop writes through raw pointers, so the buffer must have its full size first.
    out.pixels.resize(out.stride * 1440);
    for (int y = 0; y < 1440; ++y) {
        for (int x = 0; x < 2560; ++x) {
            std::uint8_t* p = out.pixels.data() + static_cast<std::size_t>(y) * out.stride + x * 4;
            // Bands are 24 rows high and alternate: rows 0 to 23 take the flat value, rows 24 to
            // 47 the gradient, since 24 / 24 is 1 and odd.
            const bool band = (y / 24) % 2 == 0;
            // Multiplying before dividing keeps the integer ramp from collapsing to zero: x = 1280
            // gives 127, and the last column, 2559, gives 254, so the value fits a byte.
            p[0] = static_cast<std::uint8_t>(band ? 240 : x * 255 / 2560);
            p[1] = static_cast<std::uint8_t>(band ? 240 : y * 255 / 1440);
            // This channel changes from pixel to pixel even inside a flat band, where only the
            // first two stay constant. At x = 300, y = 5 the XOR is 297, and the mask leaves 41.
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            p[3] = 255;
        }
    }
    return out;
}

/// The program's codec with its frames scaled by Qt's own smooth scaling.
class QtScaledFrames final : public platform::ImageCodec {
public:
    std::optional<platform::EncodedImage> jpeg(std::span<const std::uint8_t> f, int l,
                                               double q) const override {
        return codec_->jpeg(f, l, q);
    }
    std::optional<platform::EncodedImage> png(std::span<const std::uint8_t> f, int l) const override {
        return codec_->png(f, l);
    }
    std::optional<platform::EncodedImage> squarePng(std::span<const std::uint8_t> f, int s) const override {
        return codec_->squarePng(f, s);
    }
    std::optional<platform::ImageInfo> info(std::span<const std::uint8_t> f) const override {
        return codec_->info(f);
    }
    std::optional<std::pair<std::int64_t, std::int64_t>>
    pixelSize(std::span<const std::uint8_t> f) const override {
        return codec_->pixelSize(f);
    }
    std::optional<platform::DecodedImage> decoded(std::span<const std::uint8_t> f, int l) const override {
        return codec_->decoded(f, l);
    }
    std::optional<platform::DecodedImage> decodedAs(platform::PictureFormat p,
                                                    std::span<const std::uint8_t> f, int l) const override {
        return codec_->decodedAs(p, f, l);
    }
    std::optional<std::vector<std::uint8_t>> draw(const platform::Drawing& d) const override {
        return codec_->draw(d);
    }
    // The one override that does its own work; the others pass straight to the wrapped codec. A
    // capture with this class therefore differs from one with the program's codec only in how its
    // frame is scaled and encoded.
    std::optional<std::vector<std::uint8_t>> jpegFrame(const platform::DecodedImage& image, int width,
                                                       int height, double quality) const override {
        // This QImage borrows the pixels instead of copying them, so `image` must outlive it. The
        // stride is passed because Qt would otherwise assume its own row length, and the format
        // must match the byte order of the frame.
        const QImage frame(image.pixels.data(), image.width, image.height,
                           static_cast<qsizetype>(image.stride), QImage::Format_RGBX8888);
        // Ignoring the aspect ratio makes the result exactly width by height, as the caller asked,
        // rather than the largest fit inside it.
        const QImage scaled = frame.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return bench::jpegOf(scaled, static_cast<int>(quality * 100));
    }
    std::optional<platform::DecodedImage> marked(const platform::DecodedImage& i, int w, int h,
                                                 const std::vector<platform::PictureMark>& m,
                                                 platform::Drawing::Colour c) const override {
        return codec_->marked(i, w, h, m, c);
    }

private:
    std::shared_ptr<platform::ImageCodec> codec_ = platform::makeQtImageCodec();
};

// The shared body of both capture benchmarks: the scene is built once, outside the timed part, and
// only the codec and the way the iterations are run differ between them.
void captureFrames(benchmark::State& state, std::shared_ptr<platform::ImageCodec> codec,
                   bool onQtsOneThread) {
    (void)bench::application();
    auto windows = std::make_shared<platform::FakeDesktopWindows>();
    // Rectangles are x, y, width, height. Editor covers x 100 to 1000 and y 100 to 800, Vault x
    // 600 to 1600 and y 300 to 1100, so they share a 400 by 500 area. Editor is the only one whose
    // identifier is missing from the off-limits list below.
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
    device::ComputerCapture capture({windows, apps, displays, screen, std::move(codec), 99});
    const auto geometry = device::ComputerGeometry::make({0, 0}, 2560, 1440, 1);
    const std::vector<std::string> offLimits{"org.keepassxc.KeePassXC", "org.example.Bank",
                                             "org.example.Chat"};
    tandro::bench::GoalClock clock(state, 50);
    // One iteration's work, kept in a lambda so that both branches below time exactly the same
    // call.
    const auto frame = [&] {
        clock.time([&] {
            auto shot = capture.capture(geometry, offLimits);
            benchmark::DoNotOptimize(shot);
        });
    };
    // The helper receives the state together with the work, so this branch writes no loop of its
    // own.
    if (onQtsOneThread) {
        bench::onQtsOneThread(state, frame);
    } else {
        for (auto _ : state)
            frame();
    }
    // The size comes from the geometry, not from the encoded shot, and shows in the table which
    // scaling was measured.
    state.counters["width"] = geometry.width;
    state.counters["height"] = geometry.height;
}

void BM_CaptureFrame(benchmark::State& state) {
    captureFrames(state, platform::makeQtImageCodec(), false);
}

void BM_Baseline_CaptureFrameQtOnOneThread(benchmark::State& state) {
    captureFrames(state, std::make_shared<QtScaledFrames>(), true);
}

const QImage& screenPicture() {
    static const QImage picture = [] {
        const platform::DecodedImage frame = desktopFrame();
        // The QImage only points into `frame`, which is destroyed when the lambda returns. The
        // deep copy gives the static picture pixels of its own; without it, later reads would
        // touch freed memory.
        return QImage(frame.pixels.data(), frame.width, frame.height, static_cast<qsizetype>(frame.stride),
                      QImage::Format_RGBX8888)
            .copy();
    }();
    return picture;
}

void BM_Scaled(benchmark::State& state) {
    (void)bench::application();
    // The two benchmark arguments are the target width and height, in that order.
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const QImage to = platform::smoothScaled(screenPicture(), size);
        benchmark::DoNotOptimize(to.constBits());
    }
}

void BM_QtScaled(benchmark::State& state) {
    (void)bench::application();
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Source, target size and transformation mode match the capture baseline's scaling, but no
    // JPEG is written here.
    bench::onQtsOneThread(state, [&] {
        const QImage to = screenPicture().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(to.constBits());
    });
}

} // namespace

BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_CaptureFrameQtOnOneThread)->Unit(benchmark::kMillisecond);
// The arguments become part of the reported name, as in "BM_Scaled/1456/819". The pairs in `main`
// use those names, so a changed size must be changed there and in the Qt counterpart too.
BENCHMARK(BM_Scaled)->Args({1456, 819})->Args({1280, 720})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtScaled)->Args({1456, 819})->Args({1280, 720})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Each pair names the program's benchmark first and its Qt baseline second.
    return tandro::bench::runWithRatios(argc, argv,
                                        {{"BM_CaptureFrame", "BM_Baseline_CaptureFrameQtOnOneThread"},
                                         {"BM_Scaled/1456/819", "BM_QtScaled/1456/819"},
                                         {"BM_Scaled/1280/720", "BM_QtScaled/1280/720"}});
}
