#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QColorSpace>
#include <QFont>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/image/heif_boxes.hpp"
#include "platform/image/jpeg_layout.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/tiff_layout.hpp"

#include "platform/image/qt/heif_library.hpp" // last: it redirects libheif's functions above

namespace tandro::platform {

namespace {

/// `size` scaled down (never up) so that its longest side (with `shorter`, its shortest) is at most
/// `longest`.
QSize fitted(QSize size, int longest, bool shorter = false) {
    const int side = shorter ? std::min(size.width(), size.height()) : std::max(size.width(), size.height());
    if (longest <= 0 || side <= longest)
        return size;
    const double scale = static_cast<double>(longest) / side;
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

QImage scaledDown(QImage image, int longest, bool shorter = false) {
    const QSize target = fitted(image.size(), longest, shorter);
    if (target == image.size())
        return image;
    return smoothScaled(image, target);
}

/// The bytes a read may take, its reader's own buffers and the picture it makes counted.
constexpr std::int64_t readLimit = std::int64_t{imageReadLimitMB} * 1024 * 1024;

/// What a reader of Qt's holds besides its picture whatever its size: its library's buffers (zlib's window
/// and the like) and a few rows.
constexpr std::int64_t readerBuffers = std::int64_t{4} << 20;

/// The bytes of a picture of `size` at `perPixel` bytes a pixel.
std::int64_t bytesOf(QSize size, std::int64_t perPixel = 4) {
    return std::int64_t{size.width()} * size.height() * perPixel;
}

/// The bytes a picture read at `stored` takes besides it to come out at `target`, `perPixel` bytes a pixel
/// where it is scaled: the few rows the scaler makes in its format and the picture it scales to; or, kept at
/// its size, the copy it is handed on in (flat, opaque, or written).
std::int64_t scaledBytes(QSize stored, QSize target, std::int64_t perPixel) {
    if (stored == target)
        return bytesOf(target);
    return bytesOf({stored.width(), smoothScaledWindow(stored.height(), target.height())}, perPixel) +
           bytesOf(target, perPixel);
}

/// The bytes a JPEG read takes when libjpeg decodes it at `decoded` and it comes out at `target`: libjpeg's
/// own (`decoder`), the picture it decodes, and what scaling or handing it on takes.
std::int64_t jpegReadBytes(std::int64_t decoder, QSize decoded, QSize target) {
    return decoder + bytesOf(decoded) + scaledBytes(decoded, target, 4);
}

/// The size a JPEG reader decodes `stored` at, the smallest of an eighth, a quarter or a half that `target`
/// still fits in and that the readers' limit holds with libjpeg's own `decoder` bytes; none when there is no
/// such. Only a side the fraction divides is asked for: Qt's reader scales any other size it decodes to the
/// one asked for itself, on its thread pool.
std::optional<QSize> reducedDecode(QSize stored, QSize target, std::int64_t decoder) {
    for (int part : {8, 4, 2}) {
        const QSize reduced(stored.width() / part, stored.height() / part);
        if (stored.width() % part == 0 && stored.height() % part == 0 && reduced.width() >= target.width() &&
            reduced.height() >= target.height() && jpegReadBytes(decoder, reduced, target) <= readLimit)
            return reduced;
    }
    return std::nullopt;
}

/// The size Qt's JPEG reader has libjpeg decode `stored` at when asked for `target`: the largest of an
/// eighth, a quarter or a half whose sides the target's still fit in, each side rounded up.
QSize qtJpegDecode(QSize stored, QSize target) {
    const int ratio = std::min(stored.width() / std::max(1, target.width()),
                               stored.height() / std::max(1, target.height()));
    const int part = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
    return {(stored.width() + part - 1) / part, (stored.height() + part - 1) / part};
}

/// How many pictures' worth of pixels a reader of `format` takes, the one it makes counted: an animation's
/// reader (GIF's, WebP's) the frame it draws the next over besides. A reader that does not name its format
/// is counted as taking two.
std::int64_t readerCopies(const QByteArray& format, bool animated) {
    return format.isEmpty() || format == "gif" || (format == "webp" && animated) ? 2 : 1;
}

/// What libtiff holds besides the picture as it reads a strip or tile at a time: the strip as the file holds
/// it, and its samples decoded, at their own bits (16-bit RGBA twice a picture's bytes a pixel when its one
/// strip is the whole picture).
std::int64_t tiffReaderBytes(std::span<const std::uint8_t> file) {
    const auto layout = tiffLayout(file);
    if (!layout)
        return 0;
    const std::int64_t block = tiffBlockBytes(*layout);
    return block + std::min<std::int64_t>(block, static_cast<std::int64_t>(file.size()));
}

/// The size of the first picture an icon file holds, as its own header inside says (a PNG's, or a bitmap's
/// of its colours and its mask), whatever size its entry in the directory gives; none for any other file. A
/// side past any reader's is given as a million pixels.
std::optional<QSize> iconSize(std::span<const std::uint8_t> file) {
    const auto little = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | file[at + static_cast<std::size_t>(i)];
        return v;
    };
    // Its directory: none, then 1 for an icon or 2 for a cursor, then how many entries.
    if (file.size() < 6 + 16 || little(0, 2) != 0 || (little(2, 2) != 1 && little(2, 2) != 2) ||
        little(4, 2) == 0)
        return std::nullopt;
    const std::size_t size = little(6 + 8, 4), offset = little(6 + 12, 4);
    if (offset >= file.size() || size > file.size() - offset)
        return std::nullopt;
    const auto inner = file.subspan(offset, size);
    const auto side = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, 1 << 20));
    };
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (inner.size() >= 24 && std::memcmp(inner.data(), png, sizeof png) == 0) {
        const auto big = [&](std::size_t at) {
            return std::int64_t{inner[at]} << 24 | std::int64_t{inner[at + 1]} << 16 |
                   std::int64_t{inner[at + 2]} << 8 | inner[at + 3];
        };
        return QSize(side(big(16)), side(big(20)));
    }
    if (inner.size() >= 12) {
        const auto width = static_cast<std::int32_t>(little(offset + 4, 4));
        const auto height = static_cast<std::int32_t>(little(offset + 8, 4));
        return QSize(side(std::abs(std::int64_t{width})), side(std::abs(std::int64_t{height}) / 2 + 1));
    }
    return std::nullopt;
}

/// The picture turned as its file records, once read and scaled as it is stored.
QImage upright(QImage image, QImageIOHandler::Transformations turn) {
    if (image.isNull() || turn == QImageIOHandler::TransformationNone)
        return image;
    image = image.mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                           turn.testFlag(QImageIOHandler::TransformationFlip));
    if (turn.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

/// The picture opaque, over white, in the layout of 0xffRRGGBB words.
QImage overWhite(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return converted(picture, QImage::Format_RGB32);
    QImage flat = converted(picture, QImage::Format_ARGB32_Premultiplied);
    if (flat.isNull())
        return flat;
    // Source-over on white, premultiplied: each channel gains what the alpha leaves of white.
    for (int y = 0; y < flat.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(flat.scanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb p = row[x];
            const int rest = 255 - qAlpha(p);
            row[x] = qRgb(qRed(p) + rest, qGreen(p) + rest, qBlue(p) + rest);
        }
    }
    flat.reinterpretAsFormat(QImage::Format_RGB32);
    return flat;
}

/// Whether libheif is there and takes the file for a HEIF picture it reads.
bool isHeif(std::span<const std::uint8_t> file) {
    return file.size() >= 12 && file.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
           heifLibrary().available() &&
           heif_check_filetype(file.data(), static_cast<int>(std::min<std::size_t>(file.size(), 64))) ==
               heif_filetype_yes_supported;
}

/// The bytes of libheif's planes of a picture `size` pixels of `chroma` (as HEVC's configuration says it, 3
/// for every pixel's own colour) at `bits` a sample, with an alpha plane or none.
std::int64_t heifPlaneBytes(QSize size, int chroma, int bits, bool alpha) {
    const std::int64_t sample = bits > 8 ? 2 : 1;
    const std::int64_t w = size.width(), h = size.height();
    const std::int64_t colour = chroma == 3   ? w * h
                                : chroma == 2 ? (w + 1) / 2 * h
                                : chroma == 1 ? (w + 1) / 2 * ((h + 1) / 2)
                                              : 0;
    return (w * h * (alpha ? 2 : 1) + 2 * colour) * sample;
}

/// A decoded HEIF picture's planes of red, green and blue (or grey) and alpha, made rows of 0xAARRGGBB words,
/// premultiplied, a band at a time.
struct HeifPlanes {
    QSize size;
    int bits = 8;
    bool grey = false;
    const std::uint8_t* planes[4] = {};
    int strides[4] = {};

    bool open(const heif_image* image) {
        const heif_colorspace space = heif_image_get_colorspace(image);
        grey = space == heif_colorspace_monochrome;
        if (!grey && (space != heif_colorspace_RGB || heif_image_get_chroma_format(image) != heif_chroma_444))
            return false;
        const heif_channel channels[4] = {grey ? heif_channel_Y : heif_channel_R, heif_channel_G,
                                          heif_channel_B, heif_channel_Alpha};
        bits = heif_image_get_bits_per_pixel_range(image, channels[0]);
        if (bits < 1 || bits > 16)
            return false;
        for (int c = 0; c < 4; ++c) {
            if ((grey && (c == 1 || c == 2)) ||
                (c == 3 && !heif_image_has_channel(image, heif_channel_Alpha)))
                continue;
            planes[c] = heif_image_get_plane_readonly(image, channels[c], &strides[c]);
            if (!planes[c] || heif_image_get_bits_per_pixel_range(image, channels[c]) != bits ||
                heif_image_get_width(image, channels[c]) < size.width() ||
                heif_image_get_height(image, channels[c]) < size.height())
                return false;
        }
        return true;
    }

    QImage::Format format() const {
        return planes[3] ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    }

    bool fill(int first, QImage& band) const {
        // Samples of more than eight bits are rounded to eight.
        const int shift = std::max(0, bits - 8);
        const int most = (1 << bits) - 1;
        const auto byte = [&](int c, int x, int y) -> std::uint32_t {
            const std::uint8_t* row = planes[c] + static_cast<std::ptrdiff_t>(y) * strides[c];
            if (bits <= 8)
                return row[x];
            const int v = reinterpret_cast<const std::uint16_t*>(row)[x];
            return static_cast<std::uint32_t>(std::min(most, v + (1 << (shift - 1))) >> shift);
        };
        for (int r = 0; r < band.height(); ++r) {
            const int y = first + r;
            auto* out = reinterpret_cast<QRgb*>(band.scanLine(r));
            for (int x = 0; x < size.width(); ++x) {
                std::uint32_t red = byte(0, x, y);
                std::uint32_t green = grey ? red : byte(1, x, y), blue = grey ? red : byte(2, x, y);
                std::uint32_t alpha = 255;
                if (planes[3]) {
                    alpha = byte(3, x, y);
                    red = (red * alpha + 127) / 255, green = (green * alpha + 127) / 255,
                    blue = (blue * alpha + 127) / 255;
                }
                out[x] = qRgba(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue),
                               static_cast<int>(alpha));
            }
        }
        return true;
    }
};

/// The picture turned and mirrored as a HEIF file's boxes say, in their order.
QImage turned(QImage image, const std::vector<HeifBoxes::Turn>& turns) {
    for (const auto& turn : turns) {
        if (turn.mirror)
            image = image.mirrored(!turn.upsideDown, turn.upsideDown);
        else if (turn.quarters != 0)
            image = image.transformed(QTransform().rotate(-90.0 * turn.quarters));
    }
    return image;
}

/// A HEIC or other HEIF picture, its rotation and mirror applied; none for any other file. libheif's planes
/// are made one colour a band of rows at a time as they are scaled, and the picture is turned once it is
/// scaled: the picture is never held at its stored size but in libheif's planes.
std::optional<QImage> readHeif(std::span<const std::uint8_t> file, int longest, bool shorter,
                               std::int64_t* count) {
    // Without libheif a HEIF picture is one Qt cannot read either; every other picture still reads.
    if (!isHeif(file))
        return std::nullopt;
    const auto boxes = heifBoxes(file);
    if (!boxes)
        return std::nullopt;
    struct Held {
        heif_context* context = heif_context_alloc();
        heif_image_handle* handle = nullptr;
        heif_image* image = nullptr;
        heif_decoding_options* options = heif_decoding_options_alloc();
        ~Held() {
            if (options)
                heif_decoding_options_free(options);
            if (image)
                heif_image_release(image);
            if (handle)
                heif_image_handle_release(handle);
            heif_context_free(context);
        }
    } held;
    if (!held.context || !held.options)
        return std::nullopt;
    if (heif_context_read_from_memory_without_copy(held.context, file.data(), file.size(), nullptr).code !=
        heif_error_Ok)
        return std::nullopt;
    if (heif_context_get_primary_image_handle(held.context, &held.handle).code != heif_error_Ok)
        return std::nullopt;
    const std::int64_t width = heif_image_handle_get_width(held.handle);
    const std::int64_t height = heif_image_handle_get_height(held.handle);
    const std::int64_t codedWidth = heif_image_handle_get_ispe_width(held.handle);
    const std::int64_t codedHeight = heif_image_handle_get_ispe_height(held.handle);
    const auto fits = [](std::int64_t side) { return side > 0 && side <= std::numeric_limits<int>::max(); };
    if (!fits(width) || !fits(height) || !fits(codedWidth) || !fits(codedHeight))
        return std::nullopt;
    // A cropped picture is left to libheif to turn and crop; any other is turned here once scaled. The planes
    // are counted at the larger of the sizes the file gives, before its turns and after.
    const bool ownTurns = !boxes->cropped;
    held.options->ignore_transformations = ownTurns ? 1 : 0;
    const QSize shown(static_cast<int>(width), static_cast<int>(height));
    const QSize coded = codedWidth * codedHeight > width * height
                            ? QSize(static_cast<int>(codedWidth), static_cast<int>(codedHeight))
                            : shown;
    // Decoding, the planes libde265 decodes (and, when libheif turns them, their turned copy) beside those of
    // one colour each libheif converts them to; scaling, those and the few rows made RGB and the picture
    // scaled from them; and libde265's tables of each block besides.
    const bool alpha = heif_image_handle_has_alpha_channel(held.handle) != 0;
    const int bits = std::max(boxes->bits, heif_image_handle_get_luma_bits_per_pixel(held.handle));
    const std::int64_t planes = heifPlaneBytes(coded, 3, bits, alpha);
    // An AV1 decoder (dav1d's, libaom's) holds its own frame and the one it refers to besides, and a few
    // megabytes of its own.
    const std::int64_t decoding =
        heifPlaneBytes(coded, boxes->chroma, bits, alpha) * ((ownTurns ? 1 : 2) + (boxes->av1 ? 2 : 0)) +
        planes + (boxes->av1 ? std::int64_t{8} << 20 : 0);
    const std::int64_t scaling = planes + scaledBytes(coded, fitted(coded, longest, shorter), 4);
    const std::int64_t bytes = std::max(decoding, scaling) / 100 * 102 + (2 << 20);
    if (count)
        *count = bytes;
    if (count || bytes > readLimit)
        return std::nullopt;
    // Asked for in no colour space, the planes come in libheif's own conversion to red, green and blue.
    if (heif_decode_image(held.handle, &held.image, heif_colorspace_undefined, heif_chroma_undefined,
                          held.options)
            .code != heif_error_Ok)
        return std::nullopt;
    // The planes' own size, turned or not, is the one counted.
    const QSize stored(heif_image_get_width(held.image, heif_channel_Y) > 0
                           ? heif_image_get_width(held.image, heif_channel_Y)
                           : heif_image_get_width(held.image, heif_channel_R),
                       heif_image_get_height(held.image, heif_channel_Y) > 0
                           ? heif_image_get_height(held.image, heif_channel_Y)
                           : heif_image_get_height(held.image, heif_channel_R));
    if (stored.isEmpty() ||
        std::int64_t{stored.width()} * stored.height() > std::int64_t{coded.width()} * coded.height())
        return std::nullopt;
    const QSize target = fitted(stored, longest, shorter);
    HeifPlanes rows;
    rows.size = stored;
    if (!rows.open(held.image))
        return std::nullopt;
    QImage out = smoothScaledRows(
        stored, rows.format(), [&](int first, QImage& band) { return rows.fill(first, band); }, target);
    heif_image_release(held.image);
    held.image = nullptr;
    if (out.isNull())
        return std::nullopt;
    return ownTurns ? turned(std::move(out), boxes->turns) : out;
}

/// The size of a HEIC or other HEIF picture, read without decoding it: as it is coded (`coded`), or turned as
/// it is shown.
std::optional<QSize> heifSize(std::span<const std::uint8_t> file, bool coded) {
    if (!isHeif(file))
        return std::nullopt;
    heif_context* context = heif_context_alloc();
    if (!context)
        return std::nullopt;
    heif_image_handle* handle = nullptr;
    std::optional<QSize> out;
    if (heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code ==
            heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        const int width =
            coded ? heif_image_handle_get_ispe_width(handle) : heif_image_handle_get_width(handle);
        const int height =
            coded ? heif_image_handle_get_ispe_height(handle) : heif_image_handle_get_height(handle);
        if (width > 0 && height > 0)
            out = QSize(width, height);
        heif_image_handle_release(handle);
    }
    heif_context_free(context);
    return out;
}

/// What `read` makes of a reader over the bytes of the file: the reader of `format` alone when one is named,
/// else the one the content points to; none when the bytes cannot be read at all.
template <class Read>
auto withReader(std::span<const std::uint8_t> file, Read&& read, const char* format = nullptr)
    -> decltype(read(std::declval<QImageReader&>())) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    if (format) {
        // No other reader is tried when the named one cannot read the bytes.
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
    } else {
        reader.setDecideFormatFromContent(true);
    }
    return read(reader);
}

/// The first picture of the file, upright, its longest side (with `shorter`, its shortest) at most `longest`;
/// read by the reader of `format` alone when one is named.
std::optional<QImage> readPicture(std::span<const std::uint8_t> file, int longest, bool shorter = false,
                                  const char* format = nullptr, std::int64_t* count = nullptr) {
    if (file.empty() || file.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    // A HEIF picture libheif reads is read by libheif alone: refused there, no other reader sees it.
    if (!format && isHeif(file))
        return readHeif(file, longest, shorter, count);
    return withReader(
        file,
        [&](QImageReader& reader) -> std::optional<QImage> {
            // Qt's reader checks a picture at four bytes a pixel whatever it makes; the count below bounds
            // the read, and Qt's check, past it, a reader that makes more than it said.
            reader.setAllocationLimit(4 * imageReadLimitMB);
            // The picture is turned upright once scaled, never at its stored size.
            reader.setAutoTransform(false);
            const QImageIOHandler::Transformations turn = reader.transformation();
            // What the reader will take is known from the file's header before it decodes anything: a read
            // that would take more than the limit is none.
            const QSize stored = reader.size();
            if (!stored.isValid() || stored.isEmpty())
                return std::nullopt;
            const QSize target = fitted(stored, longest, shorter);
            // Qt's reader does not always name a TIFF or an icon it found by its content.
            QByteArray kind = reader.format().toLower();
            if (kind.isEmpty() && tiffLayout(file))
                kind = "tiff";
            else if (kind.isEmpty() && iconSize(file))
                kind = "ico";
            std::int64_t bytes = 0, decoder = 0;
            // A JPEG is known by its bytes too, whatever its reader calls it.
            if (kind == "jpeg" || kind == "jpg" || (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8)) {
                const auto layout = jpegLayout(file);
                if (!layout || layout->width != stored.width() || layout->height != stored.height())
                    return std::nullopt;
                // A JPEG decoded at a fraction of its size never holds the full-size picture, though a
                // progressive one holds all its coefficients whatever the fraction. One too large to hold
                // whole that no fraction both divides and holds within the limit is left to Qt's reader to
                // scale, on its pool.
                decoder = jpegDecoderBytes(*layout);
                QSize decodedAt = stored;
                if (const auto reduced = reducedDecode(stored, target, decoder)) {
                    decodedAt = *reduced;
                    reader.setScaledSize(*reduced);
                } else if (target != stored && jpegReadBytes(decoder, stored, target) > readLimit) {
                    decodedAt = qtJpegDecode(stored, target);
                    reader.setScaledSize(target);
                }
                bytes = jpegReadBytes(decoder, decodedAt, target);
            } else {
                // The readers that do not tell what they make before they read (WebP and GIF) make 32-bit
                // pixels. An icon's picture is counted at the size it holds, whatever its entry says, in
                // 32-bit pixels.
                const QImage::Format made = reader.imageFormat();
                int depth = made == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(made).bitsPerPixel();
                QSize counted = stored;
                if (const auto inner = iconSize(file);
                    inner && std::int64_t{inner->width()} * inner->height() >
                                 std::int64_t{stored.width()} * stored.height()) {
                    counted = *inner;
                    depth = 32;
                }
                // Qt's rows of whole 32-bit words.
                const std::int64_t picture = (std::int64_t{counted.width()} * depth + 31) / 32 * 4 *
                                             counted.height() *
                                             readerCopies(kind, reader.supportsAnimation());
                bytes = picture + readerBuffers +
                        (kind == "tif" || kind == "tiff" ? tiffReaderBytes(file) : 0) +
                        // Qt's icon reader reads an entry from a copy of its bytes.
                        (kind == "ico" || kind == "cur" ? static_cast<std::int64_t>(file.size()) : 0) +
                        scaledBytes(counted, fitted(counted, longest, shorter),
                                    depth > 32 ? 8 : smoothScaledBytes(made));
                // A picture Qt's reader refuses by its own check is no picture, counted past the limit.
                if (bytesOf(counted) > std::int64_t{4} * readLimit)
                    bytes = std::max(bytes, readLimit + 1);
            }
            if (count)
                *count = bytes;
            if (count || bytes > readLimit)
                return std::nullopt;
            QImage image = reader.read();
            if (image.isNull())
                return std::nullopt;
            // The picture at its stored size is let go before the scaled one is turned.
            QImage scaled = scaledDown(std::move(image), longest, shorter);
            return upright(std::move(scaled), turn);
        },
        format);
}

/// The picture opaque, over white.
std::optional<DecodedImage> flattened(const QImage& picture) {
    if (picture.isNull())
        return std::nullopt;
    // Made a few rows at a time straight into the pixels handed back: the picture is never copied whole.
    const auto stride = static_cast<std::size_t>(picture.width()) * 4;
    DecodedImage out{picture.width(), picture.height(), stride, {}};
    out.pixels.resize(stride * static_cast<std::size_t>(picture.height()));
    constexpr int rows = 16;
    for (int y = 0; y < picture.height(); y += rows) {
        const int h = std::min(rows, picture.height() - y);
        QImage band(picture.constScanLine(y), picture.width(), h, picture.bytesPerLine(), picture.format());
        if (picture.colorCount() > 0)
            band.setColorTable(picture.colorTable());
        band.setColorSpace(picture.colorSpace());
        const QImage flat = overWhite(band).convertToFormat(QImage::Format_RGBX8888);
        if (flat.isNull())
            return std::nullopt;
        for (int r = 0; r < h; ++r)
            std::memcpy(out.pixels.data() + stride * static_cast<std::size_t>(y + r), flat.constScanLine(r),
                        stride);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> written(const QImage& image, const char* format, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return std::nullopt;
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

QColor colourOf(const Drawing::Colour& c) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue));
}

class QtImageCodec final : public ImageCodec {
public:
    std::optional<EncodedImage> jpeg(std::span<const std::uint8_t> file, int longest,
                                     double quality) const override {
        auto picture = readPicture(file, longest);
        if (!picture)
            return std::nullopt;
        // One JPEG picture, no alpha: what was transparent is white. The quality is a whole percentage.
        const QImage flat = overWhite(*picture);
        if (flat.isNull())
            return std::nullopt;
        const int percent = std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100);
        auto data = written(flat, "jpeg", percent);
        if (!data)
            return std::nullopt;
        return EncodedImage{std::move(*data), flat.width(), flat.height()};
    }

    std::optional<ImageInfo> info(std::span<const std::uint8_t> file) const override {
        if (file.empty() || file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        if (auto heif = heifSize(file, true))
            return ImageInfo{heif->width(), heif->height(), "image/heic"};
        return withReader(file, [](QImageReader& reader) -> std::optional<ImageInfo> {
            const QSize size = reader.size();
            const QByteArray format = reader.format().toLower();
            if (!size.isValid() || size.isEmpty() || format.isEmpty())
                return std::nullopt;
            std::string kind = format.toStdString();
            if (kind == "jpg")
                kind = "jpeg";
            return ImageInfo{size.width(), size.height(), "image/" + kind};
        });
    }

    std::optional<EncodedImage> png(std::span<const std::uint8_t> file, int longest) const override {
        auto picture = readPicture(file, longest);
        if (!picture)
            return std::nullopt;
        auto data = written(*picture, "png", -1);
        if (!data)
            return std::nullopt;
        return EncodedImage{std::move(*data), picture->width(), picture->height()};
    }

    std::optional<EncodedImage> squarePng(std::span<const std::uint8_t> file, int side) const override {
        auto picture = readPicture(file, side, true);
        if (!picture)
            return std::nullopt;
        const int s = std::min(picture->width(), picture->height());
        const QImage square = picture->copy((picture->width() - s) / 2, (picture->height() - s) / 2, s, s);
        auto data = written(square, "png", -1);
        if (!data)
            return std::nullopt;
        return EncodedImage{std::move(*data), s, s};
    }

    std::optional<std::pair<std::int64_t, std::int64_t>>
    pixelSize(std::span<const std::uint8_t> file) const override {
        if (file.empty() || file.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
            return std::nullopt;
        if (auto heif = heifSize(file, false))
            return std::pair<std::int64_t, std::int64_t>{heif->width(), heif->height()};
        return withReader(file,
                          [](QImageReader& reader) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
                              const QSize stored = reader.size();
                              if (!stored.isValid() || stored.isEmpty())
                                  return std::nullopt;
                              return std::pair<std::int64_t, std::int64_t>{stored.width(), stored.height()};
                          });
    }

    std::optional<DecodedImage> decoded(std::span<const std::uint8_t> file, int longest) const override {
        auto picture = readPicture(file, longest);
        if (!picture)
            return std::nullopt;
        return flattened(*picture);
    }

    std::optional<DecodedImage> decodedAs(PictureFormat format, std::span<const std::uint8_t> file,
                                          int longest) const override {
        auto picture = readPicture(file, longest, false, format == PictureFormat::png ? "png" : "jpeg");
        if (!picture)
            return std::nullopt;
        return flattened(*picture);
    }

    std::optional<std::vector<std::uint8_t>> draw(const Drawing& drawing) const override {
        if (drawing.width <= 0 || drawing.height <= 0)
            return std::nullopt;
        QImage image(drawing.width, drawing.height, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return std::nullopt;
        image.setColorSpace(QColorSpace::SRgb);
        image.fill(colourOf(drawing.background));
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // The drawing counts from the bottom-left corner.
            painter.translate(0, drawing.height);
            painter.scale(1, -1);
            for (const auto& ring : drawing.rings) {
                QPen pen(colourOf(ring.colour));
                pen.setWidthF(ring.line);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(QRectF(ring.x, ring.y, ring.side, ring.side));
            }
            painter.setPen(Qt::NoPen);
            for (const auto& disc : drawing.discs) {
                painter.setBrush(colourOf(disc.colour));
                painter.drawEllipse(QRectF(disc.x, disc.y, disc.side, disc.side));
            }
        }
        return written(image, "png", -1);
    }

    std::optional<std::vector<std::uint8_t>> jpegFrame(const DecodedImage& image, int width, int height,
                                                       double quality) const override {
        auto frame = wrapped(image);
        if (!frame || width <= 0 || height <= 0)
            return std::nullopt;
        const QImage scaled = smoothScaled(*frame, {width, height});
        if (scaled.isNull())
            return std::nullopt;
        const int percent = std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100);
        return written(scaled, "jpeg", percent);
    }

    std::optional<DecodedImage> marked(const DecodedImage& image, int width, int height,
                                       const std::vector<PictureMark>& marks,
                                       Drawing::Colour colour) const override {
        auto frame = wrapped(image);
        if (!frame || width <= 0 || height <= 0)
            return std::nullopt;
        QImage canvas =
            frame->size() == QSize(width, height) ? frame->copy() : smoothScaled(*frame, {width, height});
        if (canvas.isNull())
            return std::nullopt;
        paintInBands(canvas, [&](QPainter& painter, const QRect& band) {
            QColor line = colourOf(colour);
            line.setAlphaF(0.85f);
            QFont font("DejaVu Sans Mono");
            font.setBold(true);
            font.setPixelSize(11);
            font.setStyleHint(QFont::Monospace);
            painter.setFont(font);
            for (const auto& mark : marks) {
                // The box, the tag and the tag's words, which may stand a little above it.
                const double top = std::min(mark.box.y, mark.tag.y) - 16;
                const double bottom =
                    std::max(mark.box.y + mark.box.height, mark.tag.y + mark.tag.height) + 2;
                if (bottom < band.top() || top > band.bottom() + 1)
                    continue;
                // The box's one-pixel line as four strips: a stroked outline goes to Qt's pool even in a
                // band.
                const QRectF box(mark.box.x, mark.box.y, mark.box.width, mark.box.height);
                if (box.width() >= 1 && box.height() >= 1) {
                    painter.fillRect(QRectF(box.left(), box.top(), box.width(), 1), line);
                    if (box.height() >= 2)
                        painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), line);
                    if (box.height() > 2) {
                        painter.fillRect(QRectF(box.left(), box.top() + 1, 1, box.height() - 2), line);
                        if (box.width() >= 2)
                            painter.fillRect(QRectF(box.right() - 1, box.top() + 1, 1, box.height() - 2),
                                             line);
                    }
                }
                const QRectF tag(mark.tag.x, mark.tag.y, mark.tag.width, mark.tag.height);
                painter.fillRect(tag, colourOf(colour));
                painter.setPen(Qt::white);
                painter.drawText(QPointF(tag.left() + 4, tag.bottom() - 4),
                                 QString::fromStdString(mark.text));
            }
        });
        DecodedImage out{
            canvas.width(), canvas.height(), static_cast<std::size_t>(canvas.bytesPerLine()), {}};
        out.pixels.assign(canvas.constBits(), canvas.constBits() + canvas.sizeInBytes());
        return out;
    }

private:
    /// The frame's pixels as a picture of its own (RGBX, the fourth byte ignored).
    static std::optional<QImage> wrapped(const DecodedImage& image) {
        if (image.width <= 0 || image.height <= 0 ||
            image.stride < static_cast<std::size_t>(image.width) * 4 ||
            image.pixels.size() < image.stride * static_cast<std::size_t>(image.height) ||
            image.stride > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return QImage(image.pixels.data(), image.width, image.height, static_cast<qsizetype>(image.stride),
                      QImage::Format_RGBX8888);
    }
};

} // namespace

std::optional<std::int64_t> imageReadBytes(std::span<const std::uint8_t> file, int longest, bool shorter) {
    std::int64_t count = -1;
    (void)readPicture(file, longest, shorter, nullptr, &count);
    if (count < 0)
        return std::nullopt;
    return count;
}

std::shared_ptr<ImageCodec> makeQtImageCodec() {
    return std::make_shared<QtImageCodec>();
}

} // namespace tandro::platform
