#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>

#include <libheif/heif.h>

#include <cstdio>
#include <jpeglib.h>

#include "tests/platform/image/gui_application.hpp"
#include "tests/platform/image/read_peak.hpp"
#include "tests/platform/image/sideways_jpeg.hpp"
#include "tests/support/heic_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tandro::platform;
using tandro::platform::test::expectWithinTheBound;
using tandro::platform::test::readInItsOwnProcess;
using tandro::platform::test::ReadKind;
using tandro::test::heicOf;
using tandro::test::HeicShape;

namespace {

/// A photo's colours at (x, y) of a picture `width` by `height`: red across, green down, blue over both, so
/// that a turn or a mirror shows.
void colourAt(int x, int y, int width, int height, std::uint8_t* rgb) {
    rgb[0] = static_cast<std::uint8_t>(255 * x / std::max(1, width - 1));
    rgb[1] = static_cast<std::uint8_t>(255 * y / std::max(1, height - 1));
    rgb[2] = static_cast<std::uint8_t>(64 + 127 * (x + y) / std::max(1, width + height - 2));
}

QImage photo(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            colourAt(x, y, width, height, row + 3 * x);
    }
    return image.convertToFormat(format);
}

/// libheif's own decode of the HEIC at its full size, turned, in RGB.
QImage heicDecodedByLibheif(const std::vector<std::uint8_t>& file) {
    QImage out;
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    if (heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code ==
            heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code ==
            heif_error_Ok) {
        int stride = 0;
        const std::uint8_t* rows = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        out = QImage(rows, heif_image_get_width(image, heif_channel_interleaved),
                     heif_image_get_height(image, heif_channel_interleaved), stride, QImage::Format_RGB888)
                  .convertToFormat(QImage::Format_RGBX8888);
    }
    if (image)
        heif_image_release(image);
    if (handle)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return out;
}

/// A JPEG of the photo written by libjpeg a row at a time: 4:2:0 or 4:4:4, baseline or progressive, Huffman
/// or arithmetic-coded.
std::vector<std::uint8_t> jpegOf(int width, int height, bool subsampled, bool progressive,
                                 bool arithmetic = false) {
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &data, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 80, TRUE);
    compress.dct_method = JDCT_IFAST;
    const int sampling = subsampled ? 2 : 1;
    compress.comp_info[0].h_samp_factor = sampling;
    compress.comp_info[0].v_samp_factor = sampling;
    if (progressive)
        jpeg_simple_progression(&compress);
    compress.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&compress, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    while (compress.next_scanline < compress.image_height) {
        for (int x = 0; x < width; ++x)
            colourAt(x, static_cast<int>(compress.next_scanline), width, height, row.data() + 3 * x);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    std::vector<std::uint8_t> out(data, data + size);
    std::free(data);
    return out;
}

/// The picture written by Qt's writer of `format`, its header asking for `turn` where the format has one.
std::vector<std::uint8_t>
written(const QImage& image, const char* format, int quality = -1,
        QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << format;
    return {out.begin(), out.end()};
}

/// Qt's own full read of the file, turned as it records; a JPEG past 64 MP read by libjpeg at a quarter of
/// its size, still twice the program's.
QImage readByQt(const std::vector<std::uint8_t>& file) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(0);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (reader.format() == "jpeg" && std::int64_t{size.width()} * size.height() > 64'000'000)
        reader.setScaledSize(size / 4);
    return reader.read().convertToFormat(QImage::Format_RGBX8888);
}

/// How far the picture lies from the reference shrunk by Qt to its size: the mean and the most of every
/// channel's difference, in levels.
std::pair<double, int> difference(const QImage& picture, const QImage& full) {
    const QImage reference = full.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGBX8888);
    double sum = 0;
    int most = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* a = picture.constScanLine(y);
        const std::uint8_t* b = reference.constScanLine(y);
        for (int i = 0; i < picture.width() * 4; ++i) {
            if (i % 4 == 3)
                continue;
            const int d = std::abs(a[i] - b[i]);
            sum += d;
            most = std::max(most, d);
        }
    }
    return {sum / (3.0 * picture.width() * picture.height()), most};
}

struct PhotoRead : ::testing::Test {
    static void SetUpTestSuite() { tandro::platform::test::guiApplication(); }
};

struct Photo {
    std::string what;
    std::function<std::vector<std::uint8_t>()> file;
    /// The library's own full decode of the file, upright.
    std::function<QImage(const std::vector<std::uint8_t>&)> reference;
    int longest = 2048;
};

/// Each photo reads at the program's size within the bound, read in a process of its own, and comes out as
/// its library's own decode shrunk.
void readsWithinTheLimit(const std::vector<Photo>& photos) {
    for (const auto& photo : photos) {
        SCOPED_TRACE(photo.what);
        const auto file = photo.file();
        if (file.empty()) {
            ADD_FAILURE() << "could not be made";
            continue;
        }
        const auto read = readInItsOwnProcess(file, photo.longest);
        ASSERT_TRUE(read);
        ASSERT_FALSE(read->picture.isNull());
        std::printf("%s: reading process %.1f MiB, caller %.1f MiB\n", photo.what.c_str(),
                    static_cast<double>(read->readerPeak) / (1 << 20),
                    static_cast<double>(read->peak) / (1 << 20));
        expectWithinTheBound(*read, file);
        const QImage full = photo.reference(file);
        ASSERT_FALSE(full.isNull());
        EXPECT_EQ(std::max(read->picture.width(), read->picture.height()),
                  std::min(photo.longest, std::max(full.width(), full.height())));
        EXPECT_NEAR(static_cast<double>(read->picture.width()) / read->picture.height(),
                    static_cast<double>(full.width()) / full.height(), 0.01);
        const auto [mean, most] = difference(read->picture, full);
        EXPECT_LE(mean, 1.0);
        EXPECT_LE(most, 3);
    }
}

/// The picture at `size`, each pixel the exact mean of the area of `full` it covers.
QImage areaMean(const QImage& full, QSize size) {
    // Each side's weights: how much of each source pixel falls in each target pixel.
    const auto weights = [](int from, int to) {
        std::vector<std::vector<std::pair<int, double>>> out(static_cast<std::size_t>(to));
        const double scale = static_cast<double>(from) / to;
        for (int t = 0; t < to; ++t)
            for (int s = static_cast<int>(t * scale); s < from && s < (t + 1) * scale; ++s)
                out[static_cast<std::size_t>(t)].emplace_back(
                    s, (std::min<double>(s + 1, (t + 1) * scale) - std::max<double>(s, t * scale)) / scale);
        return out;
    };
    const auto across = weights(full.width(), size.width()), down = weights(full.height(), size.height());
    const QImage source = full.convertToFormat(QImage::Format_RGBX8888);
    QImage out(size, QImage::Format_RGBX8888);
    std::vector<double> row(static_cast<std::size_t>(size.width()) * 3);
    for (int y = 0; y < size.height(); ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        for (const auto& [sy, wy] : down[static_cast<std::size_t>(y)]) {
            const std::uint8_t* line = source.constScanLine(sy);
            for (int x = 0; x < size.width(); ++x)
                for (const auto& [sx, wx] : across[static_cast<std::size_t>(x)])
                    for (int c = 0; c < 3; ++c)
                        row[static_cast<std::size_t>(3 * x + c)] += wy * wx * line[4 * sx + c];
        }
        std::uint8_t* line = out.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            for (int c = 0; c < 3; ++c)
                line[4 * x + c] =
                    static_cast<std::uint8_t>(std::lround(row[static_cast<std::size_t>(3 * x + c)]));
            line[4 * x + 3] = 255;
        }
    }
    return out;
}

TEST_F(PhotoRead, HeicPhotosReadWithinTheLimit) {
    if (heicOf({64, 64}).empty())
        GTEST_SKIP() << "this libheif has no HEVC encoder to make the test pictures";
    // As phones write them: one coded picture, or a grid of tiles of 512.
    const auto heic = [](HeicShape shape) { return [shape] { return heicOf(shape); }; };
    readsWithinTheLimit({
        {"12 MP HEIC, turned and mirrored",
         heic({4032, 3024, 8, heif_orientation_rotate_90_cw_then_flip_horizontally}), heicDecodedByLibheif},
        {"24 MP HEIC of 10 bits, turned", heic({5712, 4284, 10, heif_orientation_rotate_90_cw}),
         heicDecodedByLibheif},
        {"12 MP grid HEIC, mirrored", heic({4032, 3024, 8, heif_orientation_flip_horizontally, 512}),
         heicDecodedByLibheif},
        {"24 MP grid HEIC of 10 bits", heic({5712, 4284, 10, heif_orientation_normal, 512}),
         heicDecodedByLibheif},
        {"48 MP grid HEIC, turned", heic({8064, 6048, 8, heif_orientation_rotate_270_cw, 512}),
         heicDecodedByLibheif},
        {"48 MP grid HEIC of 10 bits", heic({8064, 6048, 10, heif_orientation_normal, 512}),
         heicDecodedByLibheif},
        {"56 MP grid HEIC of 10 bits, turned", heic({8640, 6480, 10, heif_orientation_rotate_90_cw, 512}),
         heicDecodedByLibheif},
    });
    if (heicOf({64, 64, 8, heif_orientation_normal, 0, heif_compression_AV1}).empty()) {
        std::printf("12 MP AVIF: skipped, this libheif has no AV1 encoder\n");
        return;
    }
    readsWithinTheLimit(
        {{"12 MP AVIF, turned", heic({4032, 3024, 8, heif_orientation_rotate_90_cw, 0, heif_compression_AV1}),
          heicDecodedByLibheif}});
}

// A grid's tiles, each decoded alone, come out as libheif's decode of the whole picture shrunk by exact
// means, within a level, at 8 and 10 bits.
TEST_F(PhotoRead, HeicGridReadsAsLibheifDecodesIt) {
    if (heicOf({64, 64}).empty())
        GTEST_SKIP() << "this libheif has no HEVC encoder to make the test pictures";
    for (const int bits : {8, 10}) {
        SCOPED_TRACE(bits);
        const auto file = heicOf({1500, 1100, bits, heif_orientation_normal, 512});
        const auto picture = makeQtImageCodec()->decoded(file, 640);
        ASSERT_TRUE(picture);
        const QImage read = QImage(picture->pixels.data(), picture->width, picture->height,
                                   static_cast<qsizetype>(picture->stride), QImage::Format_RGBX8888);
        const QImage reference = areaMean(heicDecodedByLibheif(file), read.size());
        int most = 0;
        for (int y = 0; y < read.height(); ++y)
            for (int i = 0; i < read.width() * 4; ++i)
                most = std::max(most, std::abs(read.constScanLine(y)[i] - reference.constScanLine(y)[i]));
        EXPECT_LE(most, 1);
    }
}

TEST_F(PhotoRead, CameraPhotosReadWithinTheLimit) {
    readsWithinTheLimit({
        {"200 MP baseline JPEG 4:2:0", [] { return jpegOf(16320, 12240, true, false); }, readByQt},
        {"200 MP baseline JPEG 4:4:4, turned",
         [] { return tandro::platform::test::sideways(jpegOf(16320, 12240, false, false)); }, readByQt},
        {"64 MP progressive JPEG, turned",
         [] { return tandro::platform::test::sideways(jpegOf(9248, 6936, true, true)); }, readByQt},
        {"50 MP PNG", [] { return written(photo(8660, 5773), "png", 90); }, readByQt},
        {"50 MP WebP", [] { return written(photo(8660, 5773), "webp", 50); }, readByQt},
        {"50 MP TIFF, turned",
         [] { return written(photo(8660, 5773), "tiff", -1, QImageIOHandler::TransformationRotate90); },
         readByQt},
    });
}

// Two JPEGs as libjpeg reads them: a sequential arithmetic-coded frame comes out a few rows at a time, and a
// segment whose length is under its own two bytes is read past.
TEST_F(PhotoRead, JpegsReadAsLibjpegReadsThem) {
    const auto arithmetic = jpegOf(7000, 7000, true, false, true);
    const auto read = readInItsOwnProcess(arithmetic, 2048);
    ASSERT_TRUE(read);
    ASSERT_FALSE(read->picture.isNull());
    expectWithinTheBound(*read, arithmetic);
    const auto [mean, most] = difference(read->picture, readByQt(arithmetic));
    EXPECT_LE(mean, 1.0);
    EXPECT_LE(most, 3);
    auto shortSegment = jpegOf(640, 480, true, false);
    const std::vector<std::uint8_t> empty{0xFF, 0xE1, 0x00, 0x00};
    shortSegment.insert(shortSegment.begin() + 2, empty.begin(), empty.end());
    ASSERT_FALSE(readByQt(shortSegment).isNull());
    const auto picture = makeQtImageCodec()->decoded(shortSegment, 320);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320);
}

} // namespace
