// links: tandro_platform tandro_platform_image_qt Qt6::Gui
#include <benchmark/benchmark.h>

#include "bench/support/ratios.hpp"
#include "platform/image/picture_shape.hpp"
#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <span>
#include <vector>

// A 256 by 256 map tile as a tile server sends it (a PNG of roads, blocks and labels): its structure told
// before the reader sees it, against the PNG reader's decoding of it. The goal is a check that costs at most
// a tenth of the decode, measured in the same run; the ratio is printed after the table.

namespace {

using namespace tandro;

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_tile_check";
    static char* argv[] = {name, nullptr};
    // Pictures need no screen: run where there is no display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

/// A tile-like picture: a pale ground, blocks, roads and a few labels.
const std::vector<std::uint8_t>& tile() {
    static const std::vector<std::uint8_t> bytes = [] {
        (void)application();
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(QColor(242, 239, 233));
        QPainter painter(&image);
        QRandomGenerator random(11);
        for (int i = 0; i < 40; ++i)
            painter.fillRect(static_cast<int>(random.bounded(256)), static_cast<int>(random.bounded(256)),
                             8 + static_cast<int>(random.bounded(40)),
                             8 + static_cast<int>(random.bounded(40)), QColor(217, 208, 201));
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            painter.setPen(QPen(QColor(255, 255, 255), 2 + static_cast<int>(random.bounded(6))));
            painter.drawLine(static_cast<int>(random.bounded(256)), 0, static_cast<int>(random.bounded(256)),
                             256);
            painter.drawLine(0, static_cast<int>(random.bounded(256)), 256,
                             static_cast<int>(random.bounded(256)));
        }
        painter.setPen(QColor(80, 80, 80));
        for (int i = 0; i < 6; ++i)
            painter.drawText(static_cast<int>(random.bounded(200)),
                             static_cast<int>(random.bounded(240)) + 12, QStringLiteral("Market Street"));
        painter.end();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        return std::vector<std::uint8_t>(out.begin(), out.end());
    }();
    return bytes;
}

void BM_TileShapeCheck(benchmark::State& state) {
    const auto& file = tile();
    if (!platform::pictureShape(std::span(file), 512)) {
        state.SkipWithError("the tile has no shape");
        return;
    }
    for (auto _ : state) {
        auto shape = platform::pictureShape(std::span(file), 512);
        benchmark::DoNotOptimize(shape);
    }
}

void BM_Baseline_TileDecode(benchmark::State& state) {
    const auto codec = platform::makeQtImageCodec();
    const auto& file = tile();
    if (!codec->decodedAs(platform::PictureFormat::png, std::span(file), 256)) {
        state.SkipWithError("the tile does not decode");
        return;
    }
    for (auto _ : state) {
        auto picture = codec->decodedAs(platform::PictureFormat::png, std::span(file), 256);
        benchmark::DoNotOptimize(picture);
    }
}

BENCHMARK(BM_TileShapeCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_TileDecode)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv, {{"BM_TileShapeCheck", "BM_Baseline_TileDecode"}});
}
