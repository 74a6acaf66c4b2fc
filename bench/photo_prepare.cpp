// links: tandro_TandroApp tandro_platform_image_qt Qt6::Gui
#include <benchmark/benchmark.h>

#include "TandroApp/products/prepared_photo.hpp"
#include "bench/support/pictures.hpp"
#include "bench/support/ratios.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "tests/support/picture_files.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

// Preparing a 6000 by 4000 camera JPEG for upload (a 2400-pixel JPEG at 0.85, named by its SHA-256). The goal
// is under 0.5 of the baseline measured in the same run: the same JPEG decoded at full size, then scaled and
// written the same way. Beside it, the same work as Qt does it on one thread (read at half its size, scaled
// by Qt's smooth scaling, written), and the smooth scaling alone of a photo, grey and a screen's RGBX bytes,
// the program's against Qt's on one thread, a strip too long for the paired multiply's weights among them:
// each goal is at most 1. The ratios are printed after the table.

namespace {

using namespace tandro;
using bench::application;
using bench::cameraPhoto;
using bench::jpegOf;

void BM_PreparePhoto(benchmark::State& state) {
    (void)application();
    const auto codec = platform::makeQtImageCodec();
    const auto& photo = cameraPhoto();
    for (auto _ : state) {
        auto prepared = PreparedPhoto::prepare(*codec, photo);
        benchmark::DoNotOptimize(prepared);
    }
}

void BM_Baseline_FullDecodeThenScale(benchmark::State& state) {
    (void)application();
    const auto& photo = cameraPhoto();
    for (auto _ : state) {
        const QImage full = QImage::fromData(photo.data(), static_cast<int>(photo.size()));
        const QImage scaled = full.scaled(2400, 2400, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto jpeg = jpegOf(scaled, 85);
        benchmark::DoNotOptimize(jpeg);
    }
}

void BM_Baseline_QtOnOneThread(benchmark::State& state) {
    (void)application();
    const auto& photo = cameraPhoto();
    bench::onQtsOneThread(state, [&] {
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(photo.data()),
                                                   static_cast<qsizetype>(photo.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setScaledSize({3000, 2000});
        const QImage half = reader.read();
        const QImage scaled = half.scaled(2400, 1600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        auto jpeg = jpegOf(scaled, 85);
        benchmark::DoNotOptimize(jpeg);
    });
}

// The picture prepared for upload at half its size, in the format its reader gives.
const QImage& picture(QImage::Format format) {
    static std::map<QImage::Format, QImage> made;
    auto [at, added] = made.try_emplace(format);
    if (added)
        at->second = bench::grainyPicture(3000, 2000, format);
    return at->second;
}

void BM_Scaled(benchmark::State& state, QImage::Format format) {
    (void)application();
    const QImage& from = picture(format);
    for (auto _ : state) {
        const QImage to = platform::smoothScaled(from, {2400, 1600});
        benchmark::DoNotOptimize(to.constBits());
    }
}

void BM_QtScaled(benchmark::State& state, QImage::Format format) {
    (void)application();
    const QImage& from = picture(format);
    bench::onQtsOneThread(state, [&] {
        const QImage to = from.scaled(2400, 1600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(to.constBits());
    });
}

// A side longer than the paired multiply's weights take: a strip of 100,001 by 300 pixels to 997 by 3.
const QImage& widePicture(QImage::Format format) {
    static std::map<QImage::Format, QImage> made;
    auto [at, added] = made.try_emplace(format);
    if (added)
        at->second = bench::grainyPicture(100001, 300, format);
    return at->second;
}

void BM_ScaledWide(benchmark::State& state, QImage::Format format) {
    (void)application();
    const QImage& from = widePicture(format);
    for (auto _ : state) {
        const QImage to = platform::smoothScaled(from, {997, 3});
        benchmark::DoNotOptimize(to.constBits());
    }
}

void BM_QtScaledWide(benchmark::State& state, QImage::Format format) {
    (void)application();
    const QImage& from = widePicture(format);
    bench::onQtsOneThread(state, [&] {
        const QImage to = from.scaled(997, 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(to.constBits());
    });
}

/// The most this process has held resident so far, in megabytes.
double peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// A progressive JPEG of 313 bytes whose frame says 25,338 by 65,278 pixels, read at a longest side of 2:
// libjpeg would hold 4.7 GiB of its coefficients. The goal: the process's peak resident memory rises by no
// more than the codec's limit (`peak_rise_MB` at most 256), and the read gives no picture.
void BM_ReadProgressiveGiant(benchmark::State& state) {
    (void)application();
    const auto codec = platform::makeQtImageCodec();
    const std::string text = test::progressiveGiant();
    const std::vector<std::uint8_t> giant(text.begin(), text.end());
    const double before = peakResidentMB();
    bool pictures = false;
    for (auto _ : state) {
        const auto picture = codec->decoded(giant, 2);
        pictures = pictures || picture.has_value();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["peak_rise_MB"] = peakResidentMB() - before;
    state.counters["pictures"] = pictures ? 1 : 0;
}

BENCHMARK(BM_ReadProgressiveGiant)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreparePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_FullDecodeThenScale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_QtOnOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scaled, photo, QImage::Format_RGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtScaled, photo, QImage::Format_RGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scaled, grey, QImage::Format_Grayscale8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtScaled, grey, QImage::Format_Grayscale8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scaled, rgbx, QImage::Format_RGBX8888)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtScaled, rgbx, QImage::Format_RGBX8888)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Scaled, alpha16, QImage::Format_RGBA64_Premultiplied)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtScaled, alpha16, QImage::Format_RGBA64_Premultiplied)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaledWide, photo, QImage::Format_RGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtScaledWide, photo, QImage::Format_RGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaledWide, grey, QImage::Format_Grayscale8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtScaledWide, grey, QImage::Format_Grayscale8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaledWide, alpha16, QImage::Format_RGBA64_Premultiplied)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QtScaledWide, alpha16, QImage::Format_RGBA64_Premultiplied)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv,
                                        {{"BM_PreparePhoto", "BM_Baseline_FullDecodeThenScale"},
                                         {"BM_PreparePhoto", "BM_Baseline_QtOnOneThread"},
                                         {"BM_Scaled/photo", "BM_QtScaled/photo"},
                                         {"BM_Scaled/grey", "BM_QtScaled/grey"},
                                         {"BM_Scaled/rgbx", "BM_QtScaled/rgbx"},
                                         {"BM_Scaled/alpha16", "BM_QtScaled/alpha16"},
                                         {"BM_ScaledWide/photo", "BM_QtScaledWide/photo"},
                                         {"BM_ScaledWide/grey", "BM_QtScaledWide/grey"},
                                         {"BM_ScaledWide/alpha16", "BM_QtScaledWide/alpha16"}});
}
