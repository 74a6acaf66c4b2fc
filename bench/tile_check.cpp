// links: tandro_platform tandro_platform_image_qt Qt6::Gui z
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

#include <zlib.h>

#include <span>
#include <string>
#include <vector>

// A 256 by 256 map tile as a tile server sends it (a PNG of roads, blocks and labels): its structure told
// before the reader sees it, against the PNG reader's decoding of it, measured in the same run; the ratio is
// printed after the table. The check inflates the pixel data once, as far as its rows and a little (only so
// does it know where they end), which is about a quarter of the decode. And a 512 by 512 one whose pixel data
// makes its rows and runs on to a gigabyte (within the compressed bytes its rows may take): the check refuses
// it within the same picture's honest decode, where the reader would take hundreds of times as long.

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

void appendChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    const auto big32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    big32(static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    big32(static_cast<std::uint32_t>(crc32(0, out.data() + from, static_cast<uInt>(out.size() - from))));
}

/// A 512 by 512 picture of red, green, blue and alpha, its rows (unfiltered) and then `more` zero bytes in
/// one zlib stream.
std::vector<std::uint8_t> squareTile(std::size_t more) {
    (void)application();
    QImage image(512, 512, QImage::Format_RGBA8888);
    image.fill(QColor(242, 239, 233));
    QPainter painter(&image);
    QRandomGenerator random(7);
    for (int i = 0; i < 120; ++i)
        painter.fillRect(static_cast<int>(random.bounded(512)), static_cast<int>(random.bounded(512)),
                         8 + static_cast<int>(random.bounded(60)), 8 + static_cast<int>(random.bounded(60)),
                         QColor(217, 208, 201));
    painter.end();
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::vector<std::uint8_t> compressed;
    const auto feed = [&](const std::uint8_t* data, std::size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(data);
        stream.avail_in = static_cast<uInt>(size);
        std::uint8_t out[64 * 1024];
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.insert(compressed.end(), out, out + (sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    const std::uint8_t filter = 0;
    for (int y = 0; y < 512; ++y) {
        feed(&filter, 1, Z_NO_FLUSH);
        feed(image.constScanLine(y), 512 * 4, Z_NO_FLUSH);
    }
    const std::vector<std::uint8_t> zeros(std::size_t{1} << 24);
    for (; more >= zeros.size(); more -= zeros.size())
        feed(zeros.data(), zeros.size(), Z_NO_FLUSH);
    feed(zeros.data(), more, Z_FINISH);
    deflateEnd(&stream);
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(out, "IHDR", {0, 0, 2, 0, 0, 0, 2, 0, 8, 6, 0, 0, 0});
    appendChunk(out, "IDAT", compressed);
    appendChunk(out, "IEND", {});
    return out;
}

void BM_RunOnTileShapeCheck(benchmark::State& state) {
    static const auto file = squareTile(std::size_t{1} << 30);
    if (platform::pictureShape(std::span(file), 512)) {
        state.SkipWithError("the check lets the tile through");
        return;
    }
    for (auto _ : state) {
        auto shape = platform::pictureShape(std::span(file), 512);
        benchmark::DoNotOptimize(shape);
    }
}

void BM_Baseline_SquareTileDecode(benchmark::State& state) {
    const auto codec = platform::makeQtImageCodec();
    static const auto file = squareTile(0);
    if (!platform::pictureShape(std::span(file), 512) ||
        !codec->decodedAs(platform::PictureFormat::png, std::span(file), 512)) {
        state.SkipWithError("the honest tile does not read");
        return;
    }
    for (auto _ : state) {
        auto picture = codec->decodedAs(platform::PictureFormat::png, std::span(file), 512);
        benchmark::DoNotOptimize(picture);
    }
}

BENCHMARK(BM_TileShapeCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_TileDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunOnTileShapeCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_SquareTileDecode)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return tandro::bench::runWithRatios(argc, argv,
                                        {{"BM_TileShapeCheck", "BM_Baseline_TileDecode"},
                                         {"BM_RunOnTileShapeCheck", "BM_Baseline_SquareTileDecode"}});
}
