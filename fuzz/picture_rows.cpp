// JPEG and PNG files as a person picks them or a page sends them, read by libjpeg and libpng a band of rows
// at a time and scaled as they come (the EXIF orientation read by hand): a picture within the side asked, in
// one of the formats the readers tell, never a crash or a hang. The first byte asks the side (1 to 64), the
// shorter side or the longer, and the read in the reading process or in the program.
#include "fuzz/support/target.hpp"
#include "platform/image/qt/jpeg_rows.hpp"
#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/png_rows.hpp"

#include <algorithm>
#include <cstdint>

using namespace tandro;

namespace {

// A picture of a few megapixels at most: libjpeg and libpng make every row a header declares, of
// whatever bytes are there, and a large one would take the fuzzer's time and memory for nothing new.
constexpr std::uint64_t mostPixels = std::uint64_t{1} << 22;

std::uint64_t big(std::span<const std::uint8_t> bytes, std::size_t at, int length) {
    std::uint64_t v = 0;
    for (int i = 0; i < length; ++i)
        v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
    return v;
}

/// Whether any frame header in the bytes declares more than `mostPixels`: every start-of-frame marker is
/// looked at, wherever it is, so that none libjpeg may take is missed.
bool jpegTooLarge(std::span<const std::uint8_t> file) {
    for (std::size_t i = 0; i + 9 <= file.size(); ++i) {
        const std::uint8_t marker = file[i + 1];
        if (file[i] != 0xFF || marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 ||
            marker == 0xCC)
            continue;
        if (big(file, i + 5, 2) * big(file, i + 7, 2) > mostPixels)
            return true;
    }
    return false;
}

bool sideWithin(QSize size, int longest, bool shorter) {
    const int side = shorter ? std::min(size.width(), size.height()) : std::max(size.width(), size.height());
    return size.width() >= 1 && size.height() >= 1 && side <= longest;
}

} // namespace

TANDRO_FUZZ_TARGET(picture_rows) {
    if (input.empty())
        return;
    const auto asked = static_cast<std::uint8_t>(input[0]);
    const int longest = 1 + (asked & 63);
    const bool shorter = (asked & 64) != 0, apart = (asked & 128) != 0;
    const auto file = std::span(reinterpret_cast<const std::uint8_t*>(input.data()) + 1, input.size() - 1);

    if (!jpegTooLarge(file)) {
        if (const auto jpeg = platform::jpegRows(file, longest, shorter, apart)) {
            fuzz::require(sideWithin(jpeg->picture.size(), longest, shorter), "a JPEG within the side asked");
            fuzz::require(jpeg->picture.format() == QImage::Format_Grayscale8 ||
                              jpeg->picture.format() == QImage::Format_RGB32,
                          "a JPEG grey or of 32-bit RGB");
            const int turn = static_cast<int>(jpeg->turn);
            fuzz::require(turn >= QImageIOHandler::TransformationNone &&
                              turn <= QImageIOHandler::TransformationRotate270,
                          "a JPEG's turn one of the eight");
        }
    }

    // The header chunk, which `pngRows` takes only first, tells the size.
    if (!platform::pngOfRows(file) || big(file, 16, 4) * big(file, 20, 4) > mostPixels)
        return;
    if (const auto png = platform::pngRows(file, longest, shorter)) {
        const QSize stored(static_cast<int>(big(file, 16, 4)), static_cast<int>(big(file, 20, 4)));
        fuzz::require(png->size() == platform::fitted(stored, longest, shorter) &&
                          sideWithin(png->size(), longest, shorter),
                      "a PNG its header's size fitted within the side asked");
        const auto format = png->format();
        fuzz::require(format == QImage::Format_Grayscale8 || format == QImage::Format_RGB32 ||
                          format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGBX64 ||
                          format == QImage::Format_RGBA64_Premultiplied,
                      "a PNG grey, 32-bit RGB, premultiplied ARGB or either of 16 bits a channel");
    }
}
