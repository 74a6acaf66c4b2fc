#include "platform/image/jpeg_layout.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/ocr/text_recognizer.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <libheif/heif.h>

#include "tests/platform/image/gui_application.hpp"
#include "tests/platform/image/sideways_jpeg.hpp"
#include "tests/support/picture_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace tandro::platform;

namespace {

std::vector<std::uint8_t> encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(image));
    return {out.begin(), out.end()};
}

QImage decoded(const std::vector<std::uint8_t>& data) {
    return QImage::fromData(data.data(), static_cast<int>(data.size()));
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// The head of a PNG that claims to be `side` by `side` pixels, and no pixels.
std::vector<std::uint8_t> hugeHead(std::uint32_t side) {
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
    std::vector<std::uint8_t> chunk{'I', 'H', 'D', 'R'};
    for (int i = 0; i < 2; ++i)
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(static_cast<std::uint8_t>(side >> shift));
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    const std::uint32_t crc = crc32(chunk.data(), chunk.size());
    png.insert(png.end(), chunk.begin(), chunk.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<std::uint8_t>(crc >> shift));
    return png;
}

struct QtImageCodec : ::testing::Test {
    static void SetUpTestSuite() { tandro::platform::test::guiApplication(); }
    std::shared_ptr<ImageCodec> codec = makeQtImageCodec();
};

TEST_F(QtImageCodec, ALargePhotoBecomesAJpegOfTheStepsSize) {
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, Qt::darkGreen);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(photo.rect(), gradient);
    painter.end();
    const auto jpeg = codec->jpeg(encoded(photo, "jpeg"), 2400, 0.85);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 2400);
    EXPECT_EQ(jpeg->height, 1600);
    EXPECT_EQ(jpeg->data[0], 0xFF);
    EXPECT_EQ(jpeg->data[1], 0xD8);
    const QImage back = decoded(jpeg->data);
    EXPECT_EQ(back.size(), QSize(2400, 1600));
    // A small picture is never made larger.
    const auto small = codec->png(encoded(photo.scaled(200, 100), "png"), 300);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 200);
}

TEST_F(QtImageCodec, APhotoTakenSidewaysComesOutUpright) {
    QImage stored(60, 40, QImage::Format_RGB32);
    stored.fill(Qt::red);
    QPainter painter(&stored);
    painter.fillRect(30, 0, 30, 40, Qt::blue);
    painter.end();
    const auto jpeg = codec->jpeg(tandro::platform::test::sideways(encoded(stored, "jpeg")), 2400, 0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 40);
    EXPECT_EQ(jpeg->height, 60);
    const QImage upright = decoded(jpeg->data);
    ASSERT_EQ(upright.size(), QSize(40, 60));
    EXPECT_GT(upright.pixelColor(20, 8).red(), 200);
    EXPECT_GT(upright.pixelColor(20, 52).blue(), 200);
}

TEST_F(QtImageCodec, WhatIsNoPictureOrTooLargeToHoldGivesNone) {
    const std::string text = "%PDF-1.4 not a picture";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_FALSE(codec->jpeg(bytes, 2400, 0.85));
    EXPECT_FALSE(codec->png({}, 300));
    EXPECT_FALSE(codec->jpeg(hugeHead(60000), 2400, 0.85));
    EXPECT_FALSE(codec->png(hugeHead(60000), 300));
}

TEST_F(QtImageCodec, ADrawingCountsFromTheBottomLeft) {
    Drawing d;
    d.width = 240;
    d.height = 240;
    d.background = {0.86, 0.91, 0.86};
    d.discs = {{70, 150, 18, {0.72, 0.12, 0.2}}};
    const auto png = codec->draw(d);
    ASSERT_TRUE(png);
    const QImage image = decoded(*png);
    ASSERT_EQ(image.size(), QSize(240, 240));
    EXPECT_NEAR(image.pixelColor(79, 240 - 159).red(), 184, 2);
    EXPECT_NEAR(image.pixelColor(79, 159).red(), 219, 2);
}

// Decoded pictures and the text in them.

TEST_F(QtImageCodec, ReadsBackARenderedInvoiceNumber) {
    QImage image(640, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QFont font("DejaVu Sans");
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 640, 200), Qt::AlignCenter, "Invoice 1234");
    }
    const auto file = encoded(image, "png");
    EXPECT_EQ(codec->pixelSize(file), (std::pair<std::int64_t, std::int64_t>{640, 200}));
    // Transparent pixels come out white, so the dark text stands on a light page.
    const auto decoded = codec->decoded(file, 2400);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 640);
    EXPECT_EQ(decoded->pixels[0], 255);
    const auto text = makeTesseractRecognizer()->recognize(*decoded);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Invoice 1234"), std::string::npos) << *text;
}

TEST_F(QtImageCodec, ABlankPageHasNoWordsAndABrokenPictureIsRefused) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    const auto decoded = codec->decoded(encoded(image, "png"), 400);
    ASSERT_TRUE(decoded);
    const auto text = makeTesseractRecognizer()->recognize(*decoded);
    EXPECT_TRUE(!text || text->find_first_not_of(" \n") == std::string::npos);
    EXPECT_EQ(makeTesseractRecognizer()->recognize(DecodedImage{10, 10, 8, {}}), std::nullopt);
    EXPECT_EQ(codec->decoded(std::vector<std::uint8_t>{1, 2, 3}, 400), std::nullopt);
    EXPECT_EQ(codec->pixelSize(std::vector<std::uint8_t>{1, 2, 3}), std::nullopt);
}

TEST_F(QtImageCodec, DecodingScalesDownOnly) {
    QImage image(3000, 1000, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const auto file = encoded(image, "png");
    EXPECT_EQ(codec->decoded(file, 1500)->width, 1500);
    EXPECT_EQ(codec->decoded(file, 1500)->height, 500);
    EXPECT_EQ(codec->decoded(file, 6000)->width, 3000);
}

} // namespace

namespace {

TEST_F(QtImageCodec, InfoReadsTheSizeAndKindWithoutDecoding) {
    // An icon holds at most 256 by 256.
    QImage picture(250, 200, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Every kind the codec reads, those Qt's readers name none of (TIFF, an icon) too.
    for (const auto& [format, kind] :
         std::vector<std::pair<const char*, std::string>>{{"png", "image/png"},
                                                          {"jpeg", "image/jpeg"},
                                                          {"bmp", "image/bmp"},
                                                          {"webp", "image/webp"},
                                                          {"tiff", "image/tiff"},
                                                          {"ico", "image/vnd.microsoft.icon"}}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(QImageWriter::supportedImageFormats().contains(format));
        EXPECT_EQ(codec->info(encoded(picture, format)), (ImageInfo{250, 200, kind}));
    }
    const std::string text = "not a picture";
    EXPECT_EQ(codec->info(std::vector<std::uint8_t>(text.begin(), text.end())), std::nullopt);
    EXPECT_EQ(codec->info({}), std::nullopt);
}

TEST_F(QtImageCodec, TransparencyBecomesWhiteInAJpeg) {
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const auto jpeg = codec->jpeg(encoded(clear, "png"), 100, 0.9);
    ASSERT_TRUE(jpeg);
    const QColor corner = decoded(jpeg->data).pixelColor(5, 5);
    EXPECT_GT(corner.red(), 245);
    EXPECT_GT(corner.green(), 245);
    EXPECT_GT(corner.blue(), 245);
}

} // namespace

namespace {

/// `image` as a HEIC file whose header says: turn me 90 degrees clockwise; empty when this libheif has no
/// HEVC encoder.
std::vector<std::uint8_t> heicSideways(const QImage& image) {
    std::vector<std::uint8_t> out;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
        heif_image_create(image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &picture)
                .code == heif_error_Ok &&
        heif_image_add_plane(picture, heif_channel_interleaved, image.width(), image.height(), 8).code ==
            heif_error_Ok) {
        int stride = 0;
        std::uint8_t* rows = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * stride, rgb.constScanLine(y),
                        static_cast<std::size_t>(rgb.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 95);
        options->image_orientation = heif_orientation_rotate_90_cw;
        heif_writer writer{1, [](heif_context*, const void* data, std::size_t size, void* into) {
                               auto* bytes = static_cast<const std::uint8_t*>(data);
                               static_cast<std::vector<std::uint8_t>*>(into)->assign(bytes, bytes + size);
                               return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                           }};
        if (heif_context_encode_image(context, picture, encoder, options, nullptr).code == heif_error_Ok)
            heif_context_write(context, &writer, &out);
    }
    heif_encoding_options_free(options);
    if (picture)
        heif_image_release(picture);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

TEST_F(QtImageCodec, AHeicTakenSidewaysComesOutUpright) {
    QImage stored(64, 48, QImage::Format_RGB32);
    stored.fill(Qt::red);
    QPainter painter(&stored);
    painter.fillRect(32, 0, 32, 48, Qt::blue);
    painter.end();
    const auto heic = heicSideways(stored);
    if (heic.empty())
        GTEST_SKIP() << "this libheif has no HEVC encoder to make the test picture";
    // The size is the stored one: the turn is applied when the picture is decoded.
    const auto info = codec->info(heic);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->mimeType, "image/heic");
    const auto jpeg = codec->jpeg(heic, 2400, 0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 48);
    EXPECT_EQ(jpeg->height, 64);
    const QImage upright = decoded(jpeg->data);
    ASSERT_EQ(upright.size(), QSize(48, 64));
    EXPECT_GT(upright.pixelColor(24, 8).red(), 180);
    EXPECT_GT(upright.pixelColor(24, 56).blue(), 180);
}

// A picture of a named format is read by that format's reader alone: another format's file, which the general
// reader reads, is none, a HEIC (through libheif) too; and a whole PNG and JPEG read.
TEST_F(QtImageCodec, APictureOfANamedFormatIsReadByItsReaderAlone) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const auto png = encoded(image, "png");
    const auto jpeg = encoded(image, "jpeg");
    ASSERT_TRUE(codec->decodedAs(PictureFormat::png, png, 256));
    EXPECT_EQ(codec->decodedAs(PictureFormat::png, png, 256)->width, 40);
    EXPECT_EQ(codec->decodedAs(PictureFormat::jpeg, jpeg, 20)->width, 20);
    EXPECT_EQ(codec->decodedAs(PictureFormat::jpeg, png, 256), std::nullopt);
    EXPECT_EQ(codec->decodedAs(PictureFormat::png, jpeg, 256), std::nullopt);
    std::vector<std::vector<std::uint8_t>> others;
    for (const char* format : {"webp", "tiff", "gif", "bmp"})
        if (QImageWriter::supportedImageFormats().contains(format))
            others.push_back(encoded(image, format));
    if (const auto heic = heicSideways(image); !heic.empty())
        others.push_back(heic);
    ASSERT_GE(others.size(), 2u);
    for (const auto& other : others) {
        EXPECT_TRUE(codec->decoded(other, 256)); // what the general reader reads
        EXPECT_EQ(codec->decodedAs(PictureFormat::png, other, 256), std::nullopt);
        EXPECT_EQ(codec->decodedAs(PictureFormat::jpeg, other, 256), std::nullopt);
    }
}

// A PNG whose pixel data does not make its picture never reads as a wrong one: too little is none, and more
// than the rows take reads as the picture its rows make.
TEST_F(QtImageCodec, APngWhoseDataDoesNotMakeItsPictureIsNoWrongPicture) {
    const auto bytes = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const std::string head = tandro::test::pngHead(4, 3);
    const std::string end = tandro::test::pngChunk("IEND", "");
    std::string rows;
    for (int y = 0; y < 3; ++y)
        rows += std::string(1, '\0') + std::string(4, '\x80');
    const auto whole = codec->decodedAs(PictureFormat::png, bytes(tandro::test::pngFile(4, 3)), 256);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, 4);
    EXPECT_EQ(whole->pixels[0], 0x80);
    const auto withRows = [&](const std::string& data) {
        return bytes(head + tandro::test::pngChunk("IDAT", tandro::test::picture_detail::zlibStored(data)) +
                     end);
    };
    // Rows too few, and the last row a byte short.
    for (const auto& shorter : {withRows(rows.substr(0, 10)), withRows(rows.substr(0, rows.size() - 1))})
        EXPECT_EQ(codec->decodedAs(PictureFormat::png, shorter, 256), std::nullopt);
    const auto longer = codec->decodedAs(PictureFormat::png, withRows(rows + "\x10\x20"), 256);
    ASSERT_TRUE(longer);
    EXPECT_EQ(*longer, *whole);
}

} // namespace

namespace {

/// A baseline JPEG of `width` by `height` of one grey, its colour halved each way: every block holds its
/// mean alone, a one-bit code in tables of one code each, so even the largest file is a few megabytes.
std::vector<std::uint8_t> flatJpeg(int width, int height) {
    std::vector<std::uint8_t> out{0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    out.insert(out.end(), 64, 1);
    const auto two = [&](int v) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    };
    out.insert(out.end(), {0xFF, 0xC0, 0, 17, 8});
    two(height);
    two(width);
    out.insert(out.end(), {3, 1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0});
    out.insert(out.end(), {0xFF, 0xC4, 0, 38});
    for (std::uint8_t table : {0x00, 0x10}) {
        out.push_back(table);
        out.push_back(1);
        out.insert(out.end(), 15, 0);
        out.push_back(0); // the mean's difference of nothing; the end of the block
    }
    out.insert(out.end(), {0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 63, 0});
    // Six blocks a unit of 16 by 16, two bits each, and the last byte filled with ones.
    const std::int64_t bits = std::int64_t{(width + 15) / 16} * ((height + 15) / 16) * 12;
    out.insert(out.end(), static_cast<std::size_t>(bits / 8), 0);
    if (bits % 8)
        out.push_back(static_cast<std::uint8_t>((1 << (8 - bits % 8)) - 1));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// One thread's work alone, left out of the ThreadSanitizer's run.
struct LargeJpeg : QtImageCodec {};

// The readers hold at most 256 MB. A baseline JPEG far larger than that held whole is decoded at its stored
// size a band of rows at a time, whatever divides its sides.
TEST_F(LargeJpeg, TooLargeToHoldIsReadAtTheSizeAskedFor) {
    const struct {
        int width, height;
        QSize out;
    } cases[] = {
        {17002, 17002, {2400, 2400}}, // 1.1 GB held whole
        {65500, 20000, {2400, 733}},  // 5.2 GB held whole, the largest side
        {16004, 16004, {2400, 2400}}, {10002, 10002, {2400, 2400}},
        {8000, 8000, {2400, 2400}}, // an eighth divides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto file = flatJpeg(c.width, c.height);
        const auto jpeg = codec->jpeg(file, 2400, 0.85);
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(QSize(jpeg->width, jpeg->height), c.out);
        const auto picture = codec->decoded(file, 2400);
        ASSERT_TRUE(picture);
        EXPECT_EQ(QSize(picture->width, picture->height), c.out);
        for (int i : {0, 1, 2})
            EXPECT_NEAR(picture->pixels[picture->stride * 7 + 4 * 5 + i], 128, 2);
    }
}

} // namespace

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

/// The most memory this process has held resident, in bytes.
std::int64_t peakResident() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024;
}

/// The bytes resident now.
std::int64_t resident() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0, held = 0;
    statm >> pages >> held;
    return held * sysconf(_SC_PAGESIZE);
}

// A progressive JPEG holds the coefficients of its whole picture in libjpeg whatever size is asked: one whose
// frame says more than the limit holds is none, refused before anything is decoded, and its size still told.
TEST_F(LargeJpeg, AProgressiveJpegTooLargeToHoldIsNone) {
    const auto giant = bytesOf(tandro::test::progressiveGiant());
    ASSERT_EQ(giant.size(), 313u);
    const std::int64_t peakBefore = peakResident();
    const std::int64_t before = resident();
    EXPECT_EQ(codec->decoded(giant, 2), std::nullopt);
    EXPECT_EQ(codec->decoded(giant, 2400), std::nullopt);
    EXPECT_EQ(codec->decodedAs(PictureFormat::jpeg, giant, 2), std::nullopt);
    EXPECT_EQ(codec->jpeg(giant, 2400, 0.85), std::nullopt);
    EXPECT_EQ(codec->png(giant, 300), std::nullopt);
    EXPECT_EQ(codec->squarePng(giant, 300), std::nullopt);
    // Were its coefficients held (4.7 GiB), the peak would pass both.
    EXPECT_LE(peakResident(), std::max(peakBefore, before + (std::int64_t{256} << 20)));
    EXPECT_EQ(codec->pixelSize(giant), (std::pair<std::int64_t, std::int64_t>{25338, 65278}));
    // A progressive photo that fits reads.
    QImage photo(2000, 1500, QImage::Format_RGB32);
    photo.fill(QColor(40, 160, 90));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(photo));
    const std::vector<std::uint8_t> progressive(data.begin(), data.end());
    ASSERT_TRUE(jpegLayout(progressive));
    EXPECT_TRUE(jpegLayout(progressive)->wholeCoefficients);
    const auto read = codec->decoded(progressive, 1000);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 1000);
}

// Another format's reader is bounded by the size its header gives, at the bytes a pixel of what it makes.
TEST_F(QtImageCodec, APictureOfAnyFormatTooLargeToHoldIsNone) {
    // 8,200 by 8,200 at four bytes a pixel is 256.5 MiB; the PNG's header alone says so.
    EXPECT_EQ(codec->decoded(hugeHead(8200), 2), std::nullopt);
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    for (const char* format : {"png", "webp", "tiff", "gif", "bmp"}) {
        SCOPED_TRACE(format);
        if (!QImageWriter::supportedImageFormats().contains(format))
            continue;
        const auto read = codec->decoded(encoded(image, format), 150);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->width, 150);
    }
}

/// The head of a JPEG: its tables, a frame of `frame` with `sampling` per component, and a first scan of
/// `inScan` of them.
std::vector<std::uint8_t> jpegHead(std::uint8_t frame, int width, int height,
                                   std::vector<std::uint8_t> sampling, int inScan) {
    std::vector<std::uint8_t> out{0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    out.insert(out.end(), 64, 1);
    const auto length = static_cast<std::uint8_t>(8 + 3 * sampling.size());
    out.insert(out.end(), {0xFF, frame, 0, length, 8, static_cast<std::uint8_t>(height >> 8),
                           static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
                           static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(sampling.size())});
    for (std::size_t c = 0; c < sampling.size(); ++c)
        out.insert(out.end(), {static_cast<std::uint8_t>(c + 1), sampling[c], 0});
    out.insert(out.end(),
               {0xFF, 0xDA, 0, static_cast<std::uint8_t>(6 + 2 * inScan), static_cast<std::uint8_t>(inScan)});
    for (int c = 0; c < inScan; ++c)
        out.insert(out.end(), {static_cast<std::uint8_t>(c + 1), 0});
    out.insert(out.end(), {0, 63, 0, 0x12, 0xFF, 0xD9});
    return out;
}

/// A baseline JPEG's head with a segment of `marker` whose length says `length` after its start.
std::vector<std::uint8_t> shortSegment(std::uint8_t marker, std::uint8_t length) {
    std::vector<std::uint8_t> out = jpegHead(0xC0, 640, 480, {0x22, 0x11, 0x11}, 3);
    out.insert(out.begin() + 2, {0xFF, marker, 0, length});
    return out;
}

TEST(JpegLayout, TellsWhatLibjpegHoldsFromTheMarkersUpToTheFirstScan) {
    const auto giant = jpegLayout(bytesOf(tandro::test::progressiveGiant()));
    ASSERT_TRUE(giant);
    EXPECT_EQ(giant->width, 25338);
    EXPECT_EQ(giant->height, 65278);
    EXPECT_TRUE(giant->wholeCoefficients);
    std::vector<std::uint8_t> noisy = jpegHead(0xC0, 640, 480, {0x22, 0x11, 0x11}, 3);
    noisy.insert(noisy.begin() + 2, {'x', 0xFF, 0x00, 'y', 0xFF});
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        bool read;
        bool whole;
    } cases[] = {
        {"baseline, one scan of all", jpegHead(0xC0, 640, 480, {0x22, 0x11, 0x11}, 3), true, false},
        {"extended, one scan of all", jpegHead(0xC1, 640, 480, {0x11}, 1), true, false},
        {"baseline, a scan a component", jpegHead(0xC0, 640, 480, {0x22, 0x11, 0x11}, 1), true, true},
        {"progressive", jpegHead(0xC2, 640, 480, {0x11, 0x11, 0x11}, 3), true, true},
        {"lossless", jpegHead(0xC3, 640, 480, {0x11}, 1), true, true},
        {"arithmetic-coded, one scan of all", jpegHead(0xC9, 640, 480, {0x22, 0x11, 0x11}, 3), true, false},
        {"arithmetic-coded, progressive", jpegHead(0xCA, 640, 480, {0x11}, 1), true, true},
        {"an application's segment of length 0", shortSegment(0xE1, 0), true, false},
        {"a comment of length 1", shortSegment(0xFE, 1), true, false},
        {"tables of length 1", shortSegment(0xDB, 1), false, false},
        {"bytes before a marker and fill bytes", noisy, true, false},
        {"at the largest side", jpegHead(0xC0, 65500, 8, {0x11}, 1), true, false},
        {"past the largest side", jpegHead(0xC0, 65501, 8, {0x11}, 1), false, false},
        {"sampled five times", jpegHead(0xC0, 64, 64, {0x51}, 1), false, false},
        {"no size", jpegHead(0xC0, 0, 64, {0x11}, 1), false, false},
        {"a scan of none", jpegHead(0xC0, 64, 64, {0x11}, 0), false, false},
        {"no start", bytesOf("\xFF\xDB" + tandro::test::progressiveGiant()), false, false},
        {"a PNG", bytesOf(tandro::test::pngFile(4, 3)), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto layout = jpegLayout(c.file);
        ASSERT_EQ(layout.has_value(), c.read);
        if (layout) {
            EXPECT_EQ(layout->wholeCoefficients, c.whole);
        }
    }
    // Cut before its first scan's header ends, a file has no layout.
    const auto whole = jpegHead(0xC2, 640, 480, {0x11}, 1);
    EXPECT_FALSE(jpegLayout(std::span(whole).first(whole.size() - 8)));
}

} // namespace
