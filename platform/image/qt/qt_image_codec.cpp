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

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/picture_reader.hpp"
#include "platform/image/qt/picture_work.hpp"

#include <unistd.h>

namespace tandro::platform {

namespace {

using namespace std::literals;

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

std::uint32_t big32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}
std::uint32_t little16(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8;
}
std::uint32_t little32(const std::uint8_t* at) {
    return little16(at) | little16(at + 2) << 16;
}

/// Whether the file holds `with` at `offset`.
bool bytesAt(std::span<const std::uint8_t> file, std::size_t offset, std::string_view with) {
    return file.size() >= offset + with.size() &&
           std::equal(with.begin(), with.end(), file.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

/// The reader a file's signature names, for the reading process to load and read with alone (as Qt's reader
/// would choose it from the same bytes); none where the signature is another's, a HEIF's among them.
const char* readerBySignature(std::span<const std::uint8_t> file) {
    const auto at = [&](std::size_t offset, std::string_view with) { return bytesAt(file, offset, with); };
    if (at(0, "\xff\xd8\xff"sv))
        return "jpeg";
    if (at(0, "\x89PNG\r\n\x1a\n"sv))
        return "png";
    if (at(0, "RIFF"sv) && at(8, "WEBP"sv))
        return "webp";
    if (at(0, "II*\0"sv) || at(0, "MM\0*"sv))
        return "tiff";
    return nullptr;
}

/// What a look at fixed places of the file's first bytes tells of a picture the program reads itself: a PNG
/// whose pixel data follows its header straight (no text, no colour profile, no palette, not interlaced), a
/// GIF, or an uncompressed BMP, under a megapixel. None for every other file, which only the reading process
/// looks into.
std::optional<PictureHead> sniffed(std::span<const std::uint8_t> file) {
    const auto starts = [&](std::string_view with) { return bytesAt(file, 0, with); };
    std::int64_t width = 0, height = 0;
    std::string kind;
    if (starts("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv) && file.size() >= 41 && file[28] == 0 &&
        std::equal(file.begin() + 37, file.begin() + 41, "IDAT")) {
        width = big32(file.data() + 16), height = big32(file.data() + 20), kind = "png";
    } else if ((starts("GIF87a") || starts("GIF89a")) && file.size() >= 10) {
        width = little16(file.data() + 6), height = little16(file.data() + 8), kind = "gif";
    } else if (starts("BM") && file.size() >= 34) {
        const std::uint32_t info = little32(file.data() + 14), bits = little16(file.data() + 28);
        const std::uint32_t compression = little32(file.data() + 30);
        if ((info == 40 || info == 108 || info == 124) && little16(file.data() + 26) == 1 &&
            (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
            (compression == 0 || compression == 3)) {
            width = static_cast<std::int32_t>(little32(file.data() + 18));
            height = std::abs(std::int64_t{static_cast<std::int32_t>(little32(file.data() + 22))});
            kind = "bmp";
        }
    }
    if (kind.empty() || width <= 0 || height <= 0 || width * height >= 1'000'000)
        return std::nullopt;
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    return PictureHead{size, size, kind, kind};
}

/// The picture as one JPEG, no alpha: what was transparent is white. The quality is a whole percentage.
std::optional<EncodedImage> jpegOf(const std::optional<QImage>& picture, double quality) {
    if (!picture)
        return std::nullopt;
    const QImage flat = overWhite(*picture);
    if (flat.isNull())
        return std::nullopt;
    const int percent = std::clamp(static_cast<int>(std::lround(quality * 100)), 0, 100);
    auto data = written(flat, "jpeg", percent);
    if (!data)
        return std::nullopt;
    return EncodedImage{std::move(*data), flat.width(), flat.height()};
}

class QtImageCodec final : public ImageCodec {
public:
    explicit QtImageCodec(PictureReader reader) : reader_(std::move(reader)) {}

    std::optional<EncodedImage> jpeg(std::span<const std::uint8_t> file, int longest,
                                     double quality) const override {
        return jpegOf(readPicture(file, longest), quality);
    }

    std::optional<EncodedImage> jpegOfFile(int descriptor, int longest, double quality) const override {
        // A file is never looked into here but for its signature: the reading process reads it all.
        std::uint8_t first[16];
        const ssize_t got = ::pread(descriptor, first, sizeof first, 0);
        const char* named = got > 0 ? readerBySignature({first, static_cast<std::size_t>(got)}) : nullptr;
        const auto read = readApart(reader_, descriptor, {longest, ReadFit::longest, named});
        return jpegOf(read ? read->picture : std::nullopt, quality);
    }

    std::optional<ImageInfo> info(std::span<const std::uint8_t> file) const override {
        const auto head = headOf(file);
        if (!head)
            return std::nullopt;
        return ImageInfo{head->stored.width(), head->stored.height(),
                         head->kind == "ico" ? "image/vnd.microsoft.icon" : "image/" + head->kind};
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
        auto picture = readPicture(file, side, ReadFit::square);
        if (!picture)
            return std::nullopt;
        const int s = std::min(picture->width(), picture->height());
        const QImage square =
            picture->width() == picture->height()
                ? *picture
                : picture->copy((picture->width() - s) / 2, (picture->height() - s) / 2, s, s);
        auto data = written(square, "png", -1);
        if (!data)
            return std::nullopt;
        return EncodedImage{std::move(*data), s, s};
    }

    std::optional<std::pair<std::int64_t, std::int64_t>>
    pixelSize(std::span<const std::uint8_t> file) const override {
        const auto head = headOf(file);
        if (!head)
            return std::nullopt;
        // A HEIF picture's size is the one it shows, turned; any other's the one it stores.
        const QSize size = head->kind == "heic" ? head->shown : head->stored;
        return std::pair<std::int64_t, std::int64_t>{size.width(), size.height()};
    }

    std::optional<DecodedImage> decoded(std::span<const std::uint8_t> file, int longest) const override {
        auto picture = readPicture(file, longest);
        if (!picture)
            return std::nullopt;
        return flattened(*picture);
    }

    std::optional<DecodedImage> decodedAs(PictureFormat format, std::span<const std::uint8_t> file,
                                          int longest) const override {
        auto picture =
            readPicture(file, longest, ReadFit::longest, format == PictureFormat::png ? "png" : "jpeg");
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
    PictureReader reader_;

    /// The first picture of the file, upright, its longest side at most `longest` (for the square, its
    /// centre square), read by the reader of `format` alone when one is named: here when a look at its first
    /// bytes says it is small and costs no more than its pixels, else by the reading process.
    std::optional<QImage> readPicture(std::span<const std::uint8_t> file, int longest,
                                      ReadFit fit = ReadFit::longest, const char* format = nullptr) const {
        if (const auto head = sniffed(file); head && (!format || head->kind == format))
            return platform::readPicture(file, longest, fit == ReadFit::square, head->reader.c_str(), false);
        auto read = readApart(reader_, file, {longest, fit, format ? format : readerBySignature(file)});
        if (!read)
            return std::nullopt;
        return std::move(read->picture);
    }

    /// What the file is: told here from its first bytes, else by the reading process.
    std::optional<PictureHead> headOf(std::span<const std::uint8_t> file) const {
        if (auto head = sniffed(file))
            return head;
        auto read = readApart(reader_, file, {0, ReadFit::none, readerBySignature(file)});
        if (!read)
            return std::nullopt;
        return std::move(read->head);
    }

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

std::shared_ptr<ImageCodec> makeQtImageCodec() {
    return makeQtImageCodec(pictureReader());
}

std::shared_ptr<ImageCodec> makeQtImageCodec(const PictureReader& reader) {
    return std::make_shared<QtImageCodec>(reader);
}

} // namespace tandro::platform
