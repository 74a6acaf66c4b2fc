#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <linux/landlock.h>
#include <png.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/image/qt/picture_reader.hpp"
#include "tests/platform/image/gui_application.hpp"
#include "tests/platform/image/read_peak.hpp"
#include "tests/support/picture_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tandro::platform;
using tandro::platform::test::expectWithinTheBound;
using tandro::platform::test::readInItsOwnProcess;
using tandro::platform::test::ReadKind;

namespace {

/// Bytes of noise, the same in every run: a picture's real content, which no reader holds as little as a flat
/// colour.
std::uint8_t noise() {
    static std::uint32_t state = 2463534242u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<std::uint8_t>(state >> 24);
}

/// A PNG of `side` by `side` of libpng's colour `type` at `depth` bits, of noise (a palette of 256 colours
/// for the indexed one).
std::vector<std::uint8_t> pngOf(int side, int type, int depth) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* into = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            into->insert(into->end(), data, data + size);
        },
        nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), depth, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                                128};
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), 256);
    png_write_info(png, info);
    {
        const std::size_t length = png_get_rowbytes(png, info);
        std::vector<png_byte> row(length);
        for (int y = 0; y < side; ++y) {
            for (auto& byte : row)
                byte = noise();
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void little(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

/// An icon whose one entry says 256 by 256 and holds `inner`.
std::vector<std::uint8_t> iconOf(const std::vector<std::uint8_t>& inner) {
    std::vector<std::uint8_t> out{0, 0, 1, 0, 1, 0};
    out.insert(out.end(), {0, 0, 0, 0});
    little(out, 1, 2);
    little(out, 32, 2);
    little(out, static_cast<std::uint32_t>(inner.size()), 4);
    little(out, 22, 4);
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

/// A bitmap of 32 bits a pixel, `side` by `side`, of noise.
std::vector<std::uint8_t> bmpOf(int side) {
    const auto pixels = static_cast<std::uint32_t>(side) * static_cast<std::uint32_t>(side) * 4;
    std::vector<std::uint8_t> out{'B', 'M'};
    little(out, 54 + pixels, 4);
    little(out, 0, 4);
    little(out, 54, 4);
    little(out, 40, 4);
    little(out, static_cast<std::uint32_t>(side), 4);
    little(out, static_cast<std::uint32_t>(side), 4);
    little(out, 1, 2);
    little(out, 32, 2);
    little(out, 0, 4);
    little(out, pixels, 4);
    out.insert(out.end(), 16, 0);
    out.reserve(out.size() + pixels);
    for (std::uint32_t i = 0; i < pixels; ++i)
        out.push_back(i % 4 == 3 ? 255 : noise());
    return out;
}

/// A picture of noise written by Qt's writer of `format`, as `setUp` sets it up.
std::vector<std::uint8_t> written(int width, int height, QImage::Format format, const char* kind,
                                  const std::function<void(QImageWriter&)>& setUp = {}) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            row[i] = noise();
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kind);
    if (setUp)
        setUp(writer);
    EXPECT_TRUE(writer.write(image)) << kind;
    return {out.begin(), out.end()};
}

/// A PNG of noise of about a megapixel, 1024 × 1000, with `mark` in a text chunk.
std::vector<std::uint8_t> markedPng(const std::string& mark) {
    auto file = pngOf(1024, PNG_COLOR_TYPE_RGB, 8);
    const std::string chunk = tandro::test::pngChunk("tEXt", std::string("Comment", 8) + mark);
    file.insert(file.begin() + 33, chunk.begin(), chunk.end());
    return file;
}

struct KindRead : ::testing::Test {
    static void SetUpTestSuite() { tandro::platform::test::guiApplication(); }
};

constexpr int longest = 2048;

// Each kind of picture, of real content and of the largest sizes it comes in, reads at the program's size
// through the reading process within the kernel's bound; the caller holds the small picture it got back and
// little besides.
TEST_F(KindRead, EachKindOfRealContentReadsWithinTheBound) {
    struct Kind {
        std::string what;
        std::function<std::vector<std::uint8_t>()> file;
    };
    // Sanitized, a read is a few times slower: the pictures are a quarter of their size.
    const auto at = [](int side) { return tandro::platform::test::peakInflated() ? side / 2 : side; };
    const std::vector<Kind> kinds = {
        {"50 MP PNG with transparency", [&] { return pngOf(at(7071), PNG_COLOR_TYPE_RGBA, 8); }},
        {"25 MP PNG of 16 bits with transparency", [&] { return pngOf(at(5000), PNG_COLOR_TYPE_RGBA, 16); }},
        {"50 MP grey PNG of 16 bits", [&] { return pngOf(at(7071), PNG_COLOR_TYPE_GRAY, 16); }},
        {"50 MP palette PNG", [&] { return pngOf(at(7071), PNG_COLOR_TYPE_PALETTE, 8); }},
        {"50 MP PNG of 1 bit", [&] { return pngOf(at(7071), PNG_COLOR_TYPE_GRAY, 1); }},
        {"icon of a 16 MP PNG", [&] { return iconOf(pngOf(at(4000), PNG_COLOR_TYPE_RGBA, 8)); }},
        {"50 MP BMP", [&] { return bmpOf(at(7071)); }},
        {"64 MP progressive JPEG",
         [&] {
             return written(at(9248), at(6936), QImage::Format_RGB32, "jpeg",
                            [](QImageWriter& w) { w.setProgressiveScanWrite(true); });
         }},
        {"50 MP lossy WebP",
         [&] {
             return written(at(8660), at(5773), QImage::Format_RGB32, "webp",
                            [](QImageWriter& w) { w.setQuality(50); });
         }},
        {"16 MP lossless WebP with transparency",
         [&] {
             return written(at(4000), at(4000), QImage::Format_ARGB32, "webp",
                            [](QImageWriter& w) { w.setQuality(100); });
         }},
        {"50 MP TIFF", [&] { return written(at(8660), at(5773), QImage::Format_RGB32, "tiff"); }},
        {"50 MP TIFF, LZW",
         [&] {
             return written(at(8660), at(5773), QImage::Format_RGB32, "tiff",
                            [](QImageWriter& w) { w.setCompression(1); });
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const auto file = kind.file();
        ASSERT_FALSE(file.empty());
        const auto read = readInItsOwnProcess(file, longest);
        ASSERT_TRUE(read);
        std::printf("%s: reading process %.1f MiB, caller %.1f MiB\n", kind.what.c_str(),
                    static_cast<double>(read->readerPeak) / (1 << 20),
                    static_cast<double>(read->peak) / (1 << 20));
        ASSERT_FALSE(read->picture.isNull());
        // At most the program's size (an icon's inner picture may be larger than its entry says).
        EXPECT_LE(std::max(read->picture.width(), read->picture.height()), longest);
        EXPECT_GE(std::max(read->picture.width(), read->picture.height()), 256);
        expectWithinTheBound(*read, file);
    }
}

// A reader that crashes, takes memory without end or never ends ends its own process alone: the read is
// none, and the next picture reads.
TEST_F(KindRead, AReaderThatCrashesRunsAwayOrHangsEndsOnlyItsProcess) {
    PictureReader reader{TANDRO_TEST_PICTURE_READER, 3};
    const auto codec = makeQtImageCodec(reader);
    const auto ordinary = markedPng("an ordinary picture");
    std::vector<std::string> marks = {"tandro-test-kind:crash", "tandro-test-kind:hang"};
    // A sanitized reader has no memory bound but its sanitizer's.
    if (!tandro::platform::test::peakInflated())
        marks.push_back("tandro-test-kind:runaway");
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark);
        EXPECT_FALSE(codec->decoded(markedPng(mark), 300));
        EXPECT_FALSE(codec->jpeg(markedPng(mark), 300, 0.8));
        const auto next = codec->decoded(ordinary, 300);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->width, 300);
    }
}

// The reader, once it holds what it reads, can open no file and make no TCP socket (a local one it still
// can); a sanitized one keeps its files for its runtime.
TEST_F(KindRead, TheReaderOpensNoFileAndReachesNoNetwork) {
    PictureReader reader{TANDRO_TEST_PICTURE_READER, 3};
    const auto codec = makeQtImageCodec(reader);
    const auto tried = codec->decoded(markedPng("tandro-test-kind:outside"), 300);
    ASSERT_TRUE(tried);
    ASSERT_EQ(tried->width, 3);
    ASSERT_EQ(tried->height, 1);
    const auto wasRefused = [&](int x) {
        return tried->pixels.at(static_cast<std::size_t>(x) * 4 + 1) == 255;
    };
    // Files are kept from it where the kernel has Landlock.
    const bool landlock =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
    EXPECT_EQ(wasRefused(0), landlock && !tandro::platform::test::peakInflated()) << "a file";
    EXPECT_TRUE(wasRefused(1)) << "a TCP socket";
    EXPECT_FALSE(wasRefused(2)) << "a local socket";
}

} // namespace
