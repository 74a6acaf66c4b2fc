#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QRgba64>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include "tests/platform/image/gui_application.hpp"
#include "tests/platform/image/read_peak.hpp"
#include "tests/support/written_pictures.hpp"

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

namespace {

using tandro::test::noise;

/// How a JPEG's samples are stored.
enum class Inks { rgb, grey, cmyk };

/// A JPEG of noise written by libjpeg a row at a time, 4:2:0, baseline or progressive.
std::vector<std::uint8_t> jpegOf(int width, int height, bool progressive, Inks inks = Inks::rgb) {
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &data, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = inks == Inks::grey ? 1 : inks == Inks::cmyk ? 4 : 3;
    compress.in_color_space = inks == Inks::grey ? JCS_GRAYSCALE : inks == Inks::cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 85, TRUE);
    if (progressive)
        jpeg_simple_progression(&compress);
    jpeg_start_compress(&compress, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * compress.input_components);
    while (compress.next_scanline < compress.image_height) {
        for (auto& byte : row)
            byte = noise();
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    std::vector<std::uint8_t> out(data, data + size);
    std::free(data);
    return out;
}

/// The JPEG with an EXIF block (in big-endian order, after another directory's worth of entries) that
/// records `orientation`.
std::vector<std::uint8_t> turned(std::vector<std::uint8_t> jpeg, int orientation) {
    const auto o = static_cast<std::uint8_t>(orientation);
    const std::vector<std::uint8_t> exif{
        0xFF, 0xE1, 0x00, 0x2E, 'E',  'x',  'i',  'f',  0,    0,    'M',  'M',  0x00, 0x2A, 0x00, 0x00,
        0x00, 0x08, 0x00, 0x02, 0x01, 0x0F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 'c',  'a',  'm',  0x00,
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, o,    0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

/// How a PNG is made besides its colour type and depth.
struct PngMade {
    /// For grey or RGB, the colour made clear by a key; for a palette, every fourth entry half clear.
    bool keyed = false;
    bool interlaced = false;
    /// A gamma chunk of 1/2.2 (and the sRGB primaries' chromaticities).
    bool gamma = false;
};

/// A PNG of noise of libpng's colour `type` at `depth` bits.
std::vector<std::uint8_t> pngOf(int width, int height, int type, int depth, PngMade made = {}) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    tandro::test::pngWritesInto(png, out);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, type,
                 made.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int colours = type == PNG_COLOR_TYPE_PALETTE ? std::min(256, 1 << depth) : 0;
    std::vector<png_color> palette(static_cast<std::size_t>(std::max(1, colours)));
    std::vector<png_byte> clear(palette.size(), 255);
    for (int i = 0; i < colours; ++i) {
        palette[static_cast<std::size_t>(i)] = {noise(), noise(), noise()};
        if (i % 4 == 0)
            clear[static_cast<std::size_t>(i)] = 128;
    }
    if (colours > 0)
        png_set_PLTE(png, info, palette.data(), colours);
    if (made.keyed) {
        png_color_16 key{};
        key.red = key.green = key.blue = 0;
        key.gray = static_cast<png_uint_16>(depth >= 8 ? 17 : 1);
        if (colours > 0)
            png_set_tRNS(png, info, clear.data(), colours, nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (made.gamma) {
        png_set_gAMA(png, info, 1 / 2.2);
        png_set_cHRM(png, info, 0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
    }
    png_write_info(png, info);
    const std::size_t length = png_get_rowbytes(png, info);
    const int passes = made.interlaced ? png_set_interlace_handling(png) : 1;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(made.interlaced ? height : 1),
                                            std::vector<png_byte>(length));
    if (made.interlaced) {
        for (auto& row : rows)
            for (auto& byte : row)
                byte = noise();
        for (int pass = 0; pass < passes; ++pass)
            for (auto& row : rows)
                png_write_row(png, row.data());
    } else {
        for (int y = 0; y < height; ++y) {
            for (auto& byte : rows[0])
                byte = noise();
            // A few pixels of the key's own colour, so that it shows.
            if (made.keyed && colours == 0)
                std::memset(rows[0].data(), depth >= 8 ? 17 : 0x55, std::min<std::size_t>(length, 6));
            png_write_row(png, rows[0].data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

/// How a TIFF is made.
struct TiffMade {
    /// 1 (grey), 3 (RGB) or 4 (RGB and alpha).
    int samples = 3;
    int compression = COMPRESSION_LZW;
    /// For four samples, alpha premultiplied (associated) or not.
    bool associated = false;
    int orientation = ORIENTATION_TOPLEFT;
    int rowsPerStrip = 16;
};

/// A TIFF of 8-bit noise written by libtiff to memory, in strips.
std::vector<std::uint8_t> tiffOf(int width, int height, TiffMade made = {}) {
    struct Sink {
        std::vector<std::uint8_t> bytes;
        std::uint64_t at = 0;
    } sink;
    TIFF* tiff = TIFFClientOpen(
        "noise", "w", &sink, [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; },
        [](thandle_t h, void* data, tmsize_t size) -> tmsize_t {
            auto& s = *static_cast<Sink*>(h);
            if (s.bytes.size() < s.at + static_cast<std::uint64_t>(size))
                s.bytes.resize(s.at + static_cast<std::uint64_t>(size));
            std::memcpy(s.bytes.data() + s.at, data, static_cast<std::size_t>(size));
            s.at += static_cast<std::uint64_t>(size);
            return size;
        },
        [](thandle_t h, toff_t offset, int whence) -> toff_t {
            auto& s = *static_cast<Sink*>(h);
            s.at = (whence == SEEK_CUR ? s.at : whence == SEEK_END ? s.bytes.size() : 0) + offset;
            return s.at;
        },
        [](thandle_t) { return 0; },
        [](thandle_t h) -> toff_t { return static_cast<Sink*>(h)->bytes.size(); }, nullptr, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, made.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, made.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, made.compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(made.rowsPerStrip));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, made.orientation);
    if (made.samples == 4) {
        const std::uint16_t kind = made.associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * made.samples);
    for (int y = 0; y < height; ++y) {
        for (auto& byte : row)
            byte = noise();
        if (made.associated)
            for (std::size_t x = 0; x < row.size(); x += 4)
                for (int c = 0; c < 3; ++c)
                    row[x + c] = static_cast<std::uint8_t>(row[x + c] * row[x + 3] / 255);
        TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(tiff);
    return std::move(sink.bytes);
}

/// A WebP of noise, lossy or lossless, with alpha or without, written by libwebp.
std::vector<std::uint8_t> webpOf(int width, int height, bool lossless, bool alpha) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = alpha || i % 4 != 3 ? noise() : 255;
    std::uint8_t* data = nullptr;
    const int stride = width * 4;
    const std::size_t size = lossless ? WebPEncodeLosslessRGBA(pixels.data(), width, height, stride, &data)
                                      : WebPEncodeRGBA(pixels.data(), width, height, stride, 85, &data);
    std::vector<std::uint8_t> out(data, data + size);
    WebPFree(data);
    return out;
}

/// Qt's own read of the whole file at its stored size, turned as it records.
QImage readByQt(const std::vector<std::uint8_t>& file) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(0);
    reader.setAutoTransform(true);
    return reader.read();
}

/// A picture's channels in levels of 8 bits (red, green, blue, alpha), premultiplied as the scaling takes
/// them: Qt's premultiplied pixels of 8 bits, or those of 16 exactly.
class Levels {
public:
    explicit Levels(const QImage& image)
        : deep_(image.depth() == 64 || image.format() == QImage::Format_Grayscale16),
          pixels_(deep_ ? image.convertToFormat(QImage::Format_RGBA64)
                        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {}

    /// Row `y`'s channels into `out`, four a pixel.
    void row(int y, double* out) const {
        for (int x = 0; x < pixels_.width(); ++x, out += 4) {
            if (deep_) {
                const QRgba64 p = reinterpret_cast<const QRgba64*>(pixels_.constScanLine(y))[x];
                const double a = p.alpha() / 65535.0;
                out[0] = p.red() * a / 257, out[1] = p.green() * a / 257, out[2] = p.blue() * a / 257;
                out[3] = p.alpha() / 257.0;
            } else {
                const QRgb p = reinterpret_cast<const QRgb*>(pixels_.constScanLine(y))[x];
                out[0] = qRed(p), out[1] = qGreen(p), out[2] = qBlue(p), out[3] = qAlpha(p);
            }
        }
    }

private:
    bool deep_;
    QImage pixels_;
};

/// For each pixel of a side of `scaled` pixels, the source pixels of the side of `source` it covers and the
/// share of its area each takes, exactly.
std::vector<std::vector<std::pair<int, double>>> sharesOf(int source, int scaled) {
    std::vector<std::vector<std::pair<int, double>>> out(static_cast<std::size_t>(scaled));
    for (int d = 0; d < scaled; ++d) {
        const double first = static_cast<double>(d) * source / scaled;
        const double end = static_cast<double>(d + 1) * source / scaled;
        for (auto i = static_cast<int>(first); i < std::min(source, static_cast<int>(std::ceil(end))); ++i) {
            const double shared = std::min(end, i + 1.0) - std::max(first, static_cast<double>(i));
            if (shared > 0)
                out[static_cast<std::size_t>(d)].emplace_back(i, shared * scaled / source);
        }
    }
    return out;
}

/// The most any channel of the picture lies from the exact mean of `full` over the area each of its pixels
/// covers, in levels.
double furthestFromTheMean(const QImage& picture, const QImage& full) {
    const Levels from(full), got(picture);
    const auto across = sharesOf(full.width(), picture.width());
    const auto down = sharesOf(full.height(), picture.height());
    std::vector<double> source(static_cast<std::size_t>(full.width()) * 4);
    std::vector<double> mean(static_cast<std::size_t>(picture.width()) * 4), mine(mean.size());
    double most = 0;
    for (int y = 0; y < picture.height(); ++y) {
        std::fill(mean.begin(), mean.end(), 0.0);
        for (const auto& [i, rowShare] : down[static_cast<std::size_t>(y)]) {
            from.row(i, source.data());
            for (int x = 0; x < picture.width(); ++x)
                for (const auto& [j, share] : across[static_cast<std::size_t>(x)])
                    for (int c = 0; c < 4; ++c)
                        mean[static_cast<std::size_t>(x) * 4 + c] +=
                            rowShare * share * source[static_cast<std::size_t>(j) * 4 + c];
        }
        got.row(y, mine.data());
        for (std::size_t k = 0; k < mean.size(); ++k)
            most = std::max(most, std::abs(mine[k] - mean[k]));
    }
    return most;
}

struct RowsRead : ::testing::Test {
    static void SetUpTestSuite() { tandro::platform::test::guiApplication(); }
};

// Every JPEG, every PNG of rows one after another, every TIFF of 8-bit strips and every WebP is read a band
// of rows at a time and comes out the exact mean of its whole decode (Qt's reader's), within a level: sides
// even and odd, at the program's sizes, upright.
TEST_F(RowsRead, EachPictureIsTheExactMeanOfItsWholeDecode) {
    const struct {
        std::string what;
        std::function<std::vector<std::uint8_t>()> file;
        std::vector<int> longest;
    } cases[] = {
        {"12 MP baseline JPEG", [] { return jpegOf(4000, 3000, false); }, {1600, 2048, 2400}},
        {"12 MP progressive JPEG", [] { return jpegOf(4000, 3000, true); }, {1600, 2048, 2400}},
        {"baseline JPEG of odd sides, wide", [] { return jpegOf(4001, 2999, false); }, {2048}},
        {"progressive JPEG of odd sides, wide", [] { return jpegOf(4001, 2999, true); }, {1600}},
        {"baseline JPEG of odd sides, tall", [] { return jpegOf(3001, 3999, false); }, {2400}},
        {"progressive JPEG of odd sides", [] { return jpegOf(3999, 3001, true); }, {2048}},
        {"grey JPEG", [] { return jpegOf(1001, 799, false, Inks::grey); }, {480}},
        {"Adobe CMYK JPEG", [] { return jpegOf(1001, 799, true, Inks::cmyk); }, {480}},
        {"JPEG mirrored", [] { return turned(jpegOf(641, 479, false), 2); }, {300}},
        {"JPEG upside down", [] { return turned(jpegOf(641, 479, false), 3); }, {300}},
        {"JPEG flipped", [] { return turned(jpegOf(641, 479, false), 4); }, {300}},
        {"JPEG flipped and turned", [] { return turned(jpegOf(641, 479, false), 5); }, {300}},
        {"JPEG turned clockwise", [] { return turned(jpegOf(641, 479, true), 6); }, {300}},
        {"JPEG mirrored and turned", [] { return turned(jpegOf(641, 479, false), 7); }, {300}},
        {"JPEG turned anticlockwise", [] { return turned(jpegOf(641, 479, false), 8); }, {300}},
        {"JPEG of an orientation past 8", [] { return turned(jpegOf(641, 479, false), 9); }, {300}},
        {"6 MP RGBA PNG", [] { return pngOf(3001, 1999, PNG_COLOR_TYPE_RGBA, 8); }, {1600, 2048, 2400}},
        {"RGBA PNG of 16 bits", [] { return pngOf(1501, 999, PNG_COLOR_TYPE_RGBA, 16); }, {1000}},
        {"RGB PNG", [] { return pngOf(1501, 999, PNG_COLOR_TYPE_RGB, 8); }, {1000}},
        {"RGB PNG, keyed, with a gamma",
         [] { return pngOf(601, 401, PNG_COLOR_TYPE_RGB, 8, {.keyed = true, .gamma = true}); },
         {300}},
        {"grey PNG", [] { return pngOf(601, 401, PNG_COLOR_TYPE_GRAY, 8); }, {300}},
        {"grey PNG, keyed", [] { return pngOf(601, 401, PNG_COLOR_TYPE_GRAY, 8, {.keyed = true}); }, {300}},
        {"grey PNG of 16 bits", [] { return pngOf(601, 401, PNG_COLOR_TYPE_GRAY, 16); }, {300}},
        {"grey PNG of 16 bits, keyed",
         [] { return pngOf(601, 401, PNG_COLOR_TYPE_GRAY, 16, {.keyed = true}); },
         {300}},
        {"grey PNG of 2 bits, keyed",
         [] { return pngOf(601, 401, PNG_COLOR_TYPE_GRAY, 2, {.keyed = true}); },
         {300}},
        {"PNG of 1 bit", [] { return pngOf(601, 401, PNG_COLOR_TYPE_GRAY, 1); }, {300}},
        {"grey PNG with alpha", [] { return pngOf(601, 401, PNG_COLOR_TYPE_GRAY_ALPHA, 8); }, {300}},
        {"palette PNG", [] { return pngOf(601, 401, PNG_COLOR_TYPE_PALETTE, 8); }, {300}},
        {"palette PNG, partly clear",
         [] { return pngOf(601, 401, PNG_COLOR_TYPE_PALETTE, 8, {.keyed = true}); },
         {300}},
        {"palette PNG of 4 bits", [] { return pngOf(601, 401, PNG_COLOR_TYPE_PALETTE, 4); }, {300}},
        {"RGB TIFF, LZW", [] { return tiffOf(1501, 999); }, {1000}},
        {"RGB TIFF, uncompressed, in one strip",
         [] { return tiffOf(601, 401, {.compression = COMPRESSION_NONE, .rowsPerStrip = 401}); },
         {300}},
        {"RGBA TIFF", [] { return tiffOf(601, 401, {.samples = 4}); }, {300}},
        {"RGBA TIFF, premultiplied",
         [] { return tiffOf(601, 401, {.samples = 4, .associated = true}); },
         {300}},
        {"grey TIFF",
         [] { return tiffOf(601, 401, {.samples = 1, .compression = COMPRESSION_NONE}); },
         {300}},
        {"TIFF mirrored", [] { return tiffOf(641, 479, {.orientation = ORIENTATION_TOPRIGHT}); }, {300}},
        {"TIFF turned clockwise",
         [] { return tiffOf(641, 479, {.orientation = ORIENTATION_RIGHTTOP}); },
         {300}},
        {"TIFF mirrored and turned",
         [] { return tiffOf(641, 479, {.orientation = ORIENTATION_RIGHTBOT}); },
         {300}},
        {"lossy WebP", [] { return webpOf(1501, 999, false, false); }, {1000, 480}},
        {"lossy WebP with alpha", [] { return webpOf(601, 401, false, true); }, {300}},
        {"lossless WebP", [] { return webpOf(601, 401, true, false); }, {300}},
        {"lossless WebP with alpha", [] { return webpOf(601, 401, true, true); }, {300}},
        {"interlaced PNG (Qt's reader)",
         [] { return pngOf(601, 401, PNG_COLOR_TYPE_RGBA, 8, {.interlaced = true}); },
         {300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = c.file();
        const QImage full = readByQt(file);
        ASSERT_FALSE(full.isNull());
        for (int longest : c.longest) {
            SCOPED_TRACE(longest);
            const auto picture = readPicture(file, longest, false, nullptr, false);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->size(), fitted(full.size(), longest));
            EXPECT_EQ(picture->hasAlphaChannel(), full.hasAlphaChannel());
            EXPECT_EQ(picture->colorSpace(), full.colorSpace());
            EXPECT_LE(furthestFromTheMean(*picture, full), 1.0);
        }
    }
}

// A JPEG, a PNG, a TIFF or a WebP is read only where its reader is the one named, or none is; a file cut
// short or with bytes changed anywhere is none or a picture, never a crash, and one cut before its pixels is
// none.
TEST_F(RowsRead, OnlyItsOwnReaderReadsItAndABrokenFileIsNoneOrAPicture) {
    const auto jpeg = jpegOf(320, 240, false);
    const auto progressive = jpegOf(320, 240, true);
    const auto png = pngOf(320, 240, PNG_COLOR_TYPE_RGBA, 8);
    EXPECT_TRUE(readPicture(jpeg, 100, false, "jpeg", false));
    EXPECT_TRUE(readPicture(png, 100, false, "png", false));
    EXPECT_FALSE(readPicture(jpeg, 100, false, "png", false));
    EXPECT_FALSE(readPicture(png, 100, false, "jpeg", false));
    EXPECT_FALSE(readPicture(jpeg, 100, false, "gif", true));
    const auto tiff = tiffOf(320, 240, {.samples = 4});
    const auto lossy = webpOf(320, 240, false, true);
    const auto lossless = webpOf(320, 240, true, true);
    EXPECT_TRUE(readPicture(tiff, 100, false, "tiff", false));
    EXPECT_TRUE(readPicture(lossy, 100, false, "webp", false));
    EXPECT_FALSE(readPicture(tiff, 100, false, "webp", false));
    EXPECT_FALSE(readPicture(lossless, 100, false, "tiff", false));
    EXPECT_FALSE(readPicture(lossy, 100, false, "png", false));
    for (const auto* file : {&jpeg, &progressive, &png, &tiff, &lossy, &lossless}) {
        // Cut within its header: none.
        for (std::size_t at : {std::size_t{2}, std::size_t{20}, std::size_t{60}})
            EXPECT_FALSE(readPicture(std::span(*file).first(at), 100, false, nullptr, true)) << at;
        for (int k = 1; k < 40; ++k) {
            const std::size_t at = file->size() * static_cast<std::size_t>(k) / 40;
            (void)readPicture(std::span(*file).first(at), 100, false, nullptr, true);
            auto changed = *file;
            for (int i = 0; i < 8; ++i)
                changed[(at + static_cast<std::size_t>(i) * 7919) % changed.size()] ^= noise() | 1;
            (void)readPicture(changed, 100, false, nullptr, true);
        }
    }
}

// The largest photos read through the reading process within its bound: a progressive JPEG, whose
// coefficients libjpeg holds whole (three bytes a pixel at 4:2:0), of as many pixels as the bound holds them
// for up to 200 MP, a 61 MP PNG with transparency, a 50 MP TIFF, and a 50 MP lossless WebP, whose whole
// picture libwebp holds as it decodes it.
TEST_F(RowsRead, TheLargestPhotosReadWithinTheBound) {
    const double most = std::min(200e6, 0.7 * (std::int64_t{imageReadFloorMB} << 20) / 3);
    const int side = static_cast<int>(std::sqrt(most * 3 / 4));
    const int across = side * 4 / 3, down = side;
    const struct {
        std::string what;
        std::function<std::vector<std::uint8_t>()> file;
        QSize stored;
    } cases[] = {
        {"progressive JPEG of " + std::to_string(across) + " by " + std::to_string(down),
         [&] { return jpegOf(across, down, true); },
         {across, down}},
        {"61 MP RGBA PNG", [] { return pngOf(7800, 7800, PNG_COLOR_TYPE_RGBA, 8); }, {7800, 7800}},
        {"50 MP RGB TIFF, LZW", [] { return tiffOf(8660, 5773); }, {8660, 5773}},
        {"50 MP lossless WebP with alpha", [] { return webpOf(8660, 5773, true, true); }, {8660, 5773}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = c.file();
        const auto read = readInItsOwnProcess(file, 2048);
        ASSERT_TRUE(read);
        std::printf("%s: reading process %.1f MiB, caller %.1f MiB\n", c.what.c_str(),
                    static_cast<double>(read->readerPeak) / (1 << 20),
                    static_cast<double>(read->peak) / (1 << 20));
        ASSERT_FALSE(read->picture.isNull());
        EXPECT_EQ(read->picture.size(), fitted(c.stored, 2048));
        expectWithinTheBound(*read, file);
    }
}

} // namespace
