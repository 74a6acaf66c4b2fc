#include "platform/image/qt/qt_image_codec.hpp"

#include <png.h>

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
using tandro::platform::test::readInItsOwnProcess;
using tandro::platform::test::ReadKind;

namespace {

constexpr std::int64_t limit = std::int64_t{imageReadLimitMB} << 20;

/// A PNG of `side` by `side` of libpng's colour `type` at `depth` bits, a soft pattern of each kind's values
/// (a palette of 256 colours for the indexed one); with `rows` false, its header (and palette) and end alone.
std::vector<std::uint8_t> pngOf(int side, int type, int depth, bool rows = true) {
    if (!rows) {
        std::string header;
        tandro::test::picture_detail::big32(header, static_cast<std::uint32_t>(side));
        tandro::test::picture_detail::big32(header, static_cast<std::uint32_t>(side));
        header += {static_cast<char>(depth), static_cast<char>(type), 0, 0, 0};
        std::string palette;
        for (int i = 0; i < 256; ++i)
            palette += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(128)};
        const std::string head =
            std::string("\x89PNG\r\n\x1a\n", 8) + tandro::test::pngChunk("IHDR", header) +
            (type == PNG_COLOR_TYPE_PALETTE ? tandro::test::pngChunk("PLTE", palette) : "") +
            tandro::test::pngChunk("IDAT", "") + tandro::test::pngChunk("IEND", "");
        return {head.begin(), head.end()};
    }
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
        const int channels = png_get_channels(png, info);
        const std::size_t length = png_get_rowbytes(png, info);
        std::vector<png_byte> row(length);
        for (int y = 0; y < side; ++y) {
            for (std::size_t i = 0; i < length; ++i) {
                const auto x = static_cast<int>(i * 8 / static_cast<std::size_t>(depth * channels));
                row[i] = depth == 1 ? static_cast<png_byte>(((x / 64 + y / 64) & 1) ? 0xFF : 0x00)
                                    : static_cast<png_byte>((x + y + static_cast<int>(i % 3) * 40) / 32);
            }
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

/// A bitmap of 32 bits a pixel, `side` by `side`; with `rows` false, its headers alone.
std::vector<std::uint8_t> bmpOf(int side, bool rows = true) {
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
    if (rows) {
        out.reserve(out.size() + pixels);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                out.insert(out.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
    }
    return out;
}

struct Kind {
    std::string what;
    /// The file of a side, whole or (`rows` false) its headers alone.
    std::function<std::vector<std::uint8_t>(int side, bool rows)> file;
};

constexpr int tile = 300;

/// The largest side whose read to a tile the count holds within the limit, found from headers alone.
int largestInside(const Kind& kind) {
    int inside = 1, outside = 65536;
    while (outside - inside > 1) {
        const int side = (inside + outside) / 2;
        const auto counted = imageReadBytes(kind.file(side, false), tile, true);
        (counted && *counted <= limit ? inside : outside) = side;
    }
    return inside;
}

struct KindRead : ::testing::Test {
    static void SetUpTestSuite() { tandro::platform::test::guiApplication(); }
};

// Each kind of picture at the largest size its count holds reads to a tile within the limit, the scaler's
// working rows, an icon's inner picture and the rest counted: the count is never under what the read holds.
// A little larger, it is none.
TEST_F(KindRead, EachKindJustInsideTheCountReadsWithinTheLimit) {
    const std::vector<Kind> kinds = {
        {"RGBA PNG", [](int s, bool r) { return pngOf(s, PNG_COLOR_TYPE_RGBA, 8, r); }},
        {"grey and alpha PNG", [](int s, bool r) { return pngOf(s, PNG_COLOR_TYPE_GRAY_ALPHA, 8, r); }},
        {"16-bit RGBA PNG", [](int s, bool r) { return pngOf(s, PNG_COLOR_TYPE_RGBA, 16, r); }},
        {"16-bit grey PNG", [](int s, bool r) { return pngOf(s, PNG_COLOR_TYPE_GRAY, 16, r); }},
        {"palette PNG", [](int s, bool r) { return pngOf(s, PNG_COLOR_TYPE_PALETTE, 8, r); }},
        {"1-bit PNG", [](int s, bool r) { return pngOf(s, PNG_COLOR_TYPE_GRAY, 1, r); }},
        {"icon of a PNG", [](int s, bool r) { return iconOf(pngOf(s, PNG_COLOR_TYPE_RGBA, 8, r)); }},
        {"32-bit BMP", [](int s, bool r) { return bmpOf(s, r); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        int side = largestInside(kind);
        ASSERT_GT(side, 1000);
        auto file = kind.file(side, true);
        auto counted = imageReadBytes(file, tile, true);
        // A count that takes the file's own bytes in (an icon's entry, copied to be read) is a little more
        // for the whole file than for its headers: a little smaller, it is inside again.
        for (int tries = 0; counted && *counted > limit && tries < 3; ++tries) {
            side -=
                std::max<int>(1, static_cast<int>(side * static_cast<double>(*counted - limit) / *counted));
            file = kind.file(side, true);
            counted = imageReadBytes(file, tile, true);
        }
        ASSERT_TRUE(counted);
        EXPECT_LE(*counted, limit);
        const auto read = readInItsOwnProcess(file, tile, ReadKind::squarePng);
        ASSERT_TRUE(read);
        std::printf("%s at %d: peak %.1f MiB, counted %.1f MiB\n", kind.what.c_str(), side,
                    static_cast<double>(read->peak) / (1 << 20), static_cast<double>(*counted) / (1 << 20));
        EXPECT_FALSE(read->picture.isNull());
        if (!tandro::platform::test::peakInflated()) {
            EXPECT_LE(read->peak, *counted);
        }
        // Larger by a twentieth each way, it is refused from its header.
        const auto larger = kind.file(side + side / 20, false);
        EXPECT_GT(imageReadBytes(larger, tile, true).value_or(limit + 1), limit);
    }
}

} // namespace
