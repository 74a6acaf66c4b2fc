// links: tandro_TandroApp tandro_platform_image_qt Qt6::Gui
#include <benchmark/benchmark.h>

#include "TandroApp/products/prepared_photo.hpp"
#include "bench/support/pictures.hpp"
#include "bench/support/ratios.hpp"
#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

// Preparing a 6000 by 4000 camera JPEG for upload (a 2400-pixel JPEG at 0.85, named by its SHA-256). The goal
// is under 0.5 of the baseline measured in the same run: the same JPEG decoded at full size, then scaled and
// written the same way. The ratio is printed after the table.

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

BENCHMARK(BM_PreparePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_FullDecodeThenScale)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv, {{"BM_PreparePhoto", "BM_Baseline_FullDecodeThenScale"}});
}
