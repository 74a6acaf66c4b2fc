#include "platform/image/picture_shape.hpp"
#include "tests/support/picture_files.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>

namespace {

using tandro::platform::mostJpegScans;
using tandro::platform::mostPngText;
using tandro::platform::PictureFormat;
using tandro::platform::PictureShape;
using tandro::platform::pictureShape;
namespace test = tandro::test;

std::optional<PictureShape> shapeOf(const std::string& bytes, int mostSide = 512) {
    return pictureShape(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                        mostSide);
}

// A grey 3 by 3 PNG, interlaced, whose seven passes hold `bytes` bytes (15 make it whole).
std::string interlaced(std::size_t bytes) {
    std::string header;
    header += std::string("\0\0\0\x03\0\0\0\x03\x08\0\0\0\x01", 13);
    return std::string("\x89PNG\r\n\x1a\n", 8) + test::pngChunk("IHDR", header) +
           test::pngChunk("IDAT", test::picture_detail::zlibStored(std::string(bytes, '\0'))) +
           test::pngChunk("IEND", "");
}

// A whole PNG or JPEG is told by its structure, walked to its end: its pixel data one run of chunks (not
// inflated), compressed texts within their bound, no bytes after it, a frame of few enough scans.
TEST(PictureShape, OnlyAWholePngOrJpegWithinItsBoundsHasAShape) {
    const std::string png = test::pngFile(4, 3);
    const std::string head = test::pngHead(4, 3);
    const std::string pixels = test::pngPixels(4, 3);
    const std::string end = test::pngChunk("IEND", "");
    const std::string idat = pixels.substr(8, pixels.size() - 12); // the stream alone
    const std::string text = test::pngChunk("tEXt", std::string("a\0b", 3));
    const auto compressed = [](const std::string& type, const std::string& prefix, std::size_t size) {
        return test::pngChunk(type, prefix + test::picture_detail::zlibStored(std::string(size, 'a')));
    };
    const std::optional<PictureShape> png43 = PictureShape{PictureFormat::png, 4, 3};
    const std::optional<PictureShape> jpeg86 = PictureShape{PictureFormat::jpeg, 8, 6};
    const struct {
        const char* what;
        std::string bytes;
        std::optional<PictureShape> shape;
    } cases[] = {
        {"a whole PNG", png, png43},
        {"an interlaced one", interlaced(15), PictureShape{PictureFormat::png, 3, 3}},
        // The pixel data is the reader's to inflate: one that does not make the picture is its to report.
        {"an interlaced one with a byte more", interlaced(16), PictureShape{PictureFormat::png, 3, 3}},
        {"too little pixel data", head + test::pngPixels(4, 2) + end, png43},
        // Data longer than its rows could be written in any encoding holds more than the picture.
        {"pixel data past its picture", head + test::pngPixels(4, 40) + end, std::nullopt},
        {"its data in two chunks",
         head + test::pngChunk("IDAT", idat.substr(0, 5)) + test::pngChunk("IDAT", idat.substr(5)) + end,
         png43},
        {"its data in two runs",
         head + test::pngChunk("IDAT", idat.substr(0, 5)) + text + test::pngChunk("IDAT", idat.substr(5)) +
             end,
         std::nullopt},
        {"bytes after IEND", png + "x", std::nullopt},
        {"cut before IEND", head + pixels, std::nullopt},
        {"no pixel data", head + end, std::nullopt},
        {"pixel data after IEND", head + end + pixels, std::nullopt},
        {"a compressed text", head + compressed("zTXt", std::string("k\0\0", 3), 100) + pixels + end, png43},
        {"one that inflates past its bound",
         head + compressed("zTXt", std::string("k\0\0", 3), mostPngText + 1) + pixels + end, std::nullopt},
        {"a compressed international text past its bound",
         head + compressed("iTXt", std::string("k\0\1\0en\0\0", 8), mostPngText + 1) + pixels + end,
         std::nullopt},
        {"a colour profile past its bound",
         head + compressed("iCCP", std::string("p\0\0", 3), mostPngText + 1) + pixels + end, std::nullopt},
        {"texts that reach the bound together",
         head + compressed("zTXt", std::string("k\0\0", 3), mostPngText / 2) +
             compressed("iCCP", std::string("p\0\0", 3), mostPngText / 2) + pixels + end,
         png43},
        {"texts that pass it together",
         head + compressed("zTXt", std::string("k\0\0", 3), mostPngText / 2) +
             compressed("iCCP", std::string("p\0\0", 3), mostPngText / 2) +
             compressed("iTXt", std::string("k\0\1\0en\0\0", 8), 1) + pixels + end,
         std::nullopt},
        {"a text without its keyword's end", head + test::pngChunk("zTXt", "k") + pixels + end, std::nullopt},
        {"wider than the bound", test::pngFile(513, 1), std::nullopt},
        {"a JPEG", test::jpegFrame(8, 6), jpeg86},
        {"a progressive one of the most scans", test::jpegFrame(8, 6, mostJpegScans, "\xC2"),
         PictureShape{PictureFormat::jpeg, 8, 6}},
        {"one scan more", test::jpegFrame(8, 6, mostJpegScans + 1, "\xC2"), std::nullopt},
        {"bytes after its end", test::jpegFrame(8, 6) + "\xFF", std::nullopt},
        {"cut before its end", test::jpegFrame(8, 6).substr(0, test::jpegFrame(8, 6).size() - 2),
         std::nullopt},
        {"no scan", test::jpegFrame(8, 6, 0), std::nullopt},
        {"a lossless frame", test::jpegFrame(8, 6, 1, "\xC3"), std::nullopt},
        {"a JPEG taller than the bound", test::jpegFrame(8, 513), std::nullopt},
        {"a picture of another kind", "GIF89a\x01\0\x01\0\0\0\0;", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shapeOf(c.bytes), c.shape) << c.what;
    EXPECT_EQ(shapeOf(png, 3), std::nullopt);
}

// A grey 512 by 512 PNG whose one zlib stream makes its rows (each a filter byte and mid-grey) and then
// `more` zero bytes, compressed as tightly as zlib can.
std::string runningOn(std::size_t more) {
    const std::string row = std::string(1, '\0') + std::string(512, '\x80');
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    std::string compressed;
    const std::string zeros(1 << 20, '\0');
    const auto feed = [&](const std::string& piece, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        do {
            char out[64 * 1024];
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            compressed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    for (int y = 0; y < 512; ++y)
        feed(row, Z_NO_FLUSH);
    for (; more >= zeros.size(); more -= zeros.size())
        feed(zeros, Z_NO_FLUSH);
    feed(zeros.substr(0, more), Z_FINISH);
    deflateEnd(&stream);
    return test::pngHead(512, 512) + test::pngChunk("IDAT", compressed) + test::pngChunk("IEND", "");
}

// Pixel data within its bound of compressed bytes that runs on past its rows (a thousandfold, as zeros
// compress) is refused, inflated no further than the rows and a little; a stream a few bytes long still
// reads, the reader reporting it.
TEST(PictureShape, PixelDataRunningOnPastItsRowsIsRefused) {
    const std::optional<PictureShape> square = PictureShape{PictureFormat::png, 512, 512};
    EXPECT_EQ(shapeOf(runningOn(0)), square);
    EXPECT_EQ(shapeOf(runningOn(100)), square);
    const std::string farOn = runningOn(std::size_t{64} << 20);
    EXPECT_LT(farOn.size(), std::size_t{512} * 513) << "shorter than its rows stored";
    EXPECT_EQ(shapeOf(farOn), std::nullopt);
}

} // namespace
