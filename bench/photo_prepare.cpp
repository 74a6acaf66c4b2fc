// links: tandro_TandroApp tandro_platform_image_qt Qt6::Gui
#include <benchmark/benchmark.h>

#include "TandroApp/products/prepared_photo.hpp"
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

std::vector<std::uint8_t> jpegOf(const QImage& image, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return {out.begin(), out.end()};
}

/// A photo-like picture: a gradient with some grain, so the JPEG is not trivially small.
const std::vector<std::uint8_t>& cameraPhoto() {
    static const std::vector<std::uint8_t> bytes = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(40, 90, 50));
        gradient.setColorAt(0.5, QColor(200, 180, 90));
        gradient.setColorAt(1, QColor(120, 30, 40));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        QRandomGenerator grain(7);
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) {
                QRgb p = image.pixel(x, y);
                const int d = static_cast<int>(grain.bounded(24)) - 12;
                image.setPixel(x, y,
                               qRgb(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                                    std::clamp(qBlue(p) + d, 0, 255)));
            }
        return jpegOf(image, 92);
    }();
    return bytes;
}

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_photo_prepare";
    static char* argv[] = {name, nullptr};
    // Pictures need no screen: run where there is no display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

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
