#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QColorSpace>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPen>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/image/jpeg_layout.hpp"
#include "platform/image/qt/picture_work.hpp"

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

/// The bytes of a picture of `size` at `perPixel` bytes a pixel.
std::int64_t bytesOf(QSize size, std::int64_t perPixel = 4) {
    return std::int64_t{size.width()} * size.height() * perPixel;
}

/// The bytes a JPEG read takes when libjpeg decodes it at `decoded` and it comes out at `target`: libjpeg's
/// own (`decoder`), the picture it decodes and the one it is scaled to.
std::int64_t jpegReadBytes(std::int64_t decoder, QSize decoded, QSize target) {
    return decoder + bytesOf(decoded) + (decoded != target ? bytesOf(target) : 0);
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

/// How many pictures' worth of pixels a reader of `format` takes, the one it makes counted: libwebp and
/// libtiff a buffer of the picture (or of a strip, at most the picture) of their own besides, Qt's GIF
/// reader the frame it draws the next over. A reader that does not name its format (Qt's GIF and icon
/// readers) is counted as taking two.
std::int64_t readerCopies(const QByteArray& format) {
    return format.isEmpty() || format == "webp" || format == "tif" || format == "tiff" || format == "gif" ? 2
                                                                                                          : 1;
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

/// A HEIC or other HEIF picture, its rotation and mirror applied; none for any other file.
std::optional<QImage> readHeif(std::span<const std::uint8_t> file, int longest, bool shorter) {
    if (file.size() < 12 || file.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    // Without libheif a HEIF picture is one Qt cannot read either; every other picture still reads.
    if (!heifLibrary().available())
        return std::nullopt;
    if (heif_check_filetype(file.data(), static_cast<int>(std::min<std::size_t>(file.size(), 64))) !=
        heif_filetype_yes_supported)
        return std::nullopt;
    struct Held {
        heif_context* context = heif_context_alloc();
        heif_image_handle* handle = nullptr;
        heif_image* image = nullptr;
        ~Held() {
            if (image)
                heif_image_release(image);
            if (handle)
                heif_image_handle_release(handle);
            heif_context_free(context);
        }
    } held;
    if (!held.context)
        return std::nullopt;
    if (heif_context_read_from_memory_without_copy(held.context, file.data(), file.size(), nullptr).code !=
        heif_error_Ok)
        return std::nullopt;
    if (heif_context_get_primary_image_handle(held.context, &held.handle).code != heif_error_Ok)
        return std::nullopt;
    const std::int64_t width = heif_image_handle_get_width(held.handle);
    const std::int64_t height = heif_image_handle_get_height(held.handle);
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max())
        return std::nullopt;
    // libheif holds the decoded planes (three colours and an alpha, of one or two bytes a sample) beside the
    // RGBA it converts them to, and the picture is then scaled from it or copied.
    const std::int64_t sample = heif_image_handle_get_luma_bits_per_pixel(held.handle) > 8 ? 2 : 1;
    const QSize stored(static_cast<int>(width), static_cast<int>(height));
    if (width * height * (4 * sample + 4 + 4) + bytesOf(fitted(stored, longest, shorter)) > readLimit)
        return std::nullopt;
    // The default decoding options apply the file's rotation and mirror.
    if (heif_decode_image(held.handle, &held.image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(held.image, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(held.image, heif_channel_interleaved);
    const int h = heif_image_get_height(held.image, heif_channel_interleaved);
    if (!pixels || w <= 0 || h <= 0)
        return std::nullopt;
    QImage view(pixels, w, h, stride, QImage::Format_RGBA8888);
    return scaledDown(view.copy(), longest, shorter);
}

/// The stored size of a HEIC or other HEIF picture, read without decoding it.
std::optional<ImageInfo> heifInfo(std::span<const std::uint8_t> file) {
    if (file.size() < 12 || !heifLibrary().available() ||
        heif_check_filetype(file.data(), static_cast<int>(std::min<std::size_t>(file.size(), 64))) !=
            heif_filetype_yes_supported)
        return std::nullopt;
    heif_context* context = heif_context_alloc();
    if (!context)
        return std::nullopt;
    heif_image_handle* handle = nullptr;
    std::optional<ImageInfo> out;
    if (heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code ==
            heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        const std::int64_t width = heif_image_handle_get_ispe_width(handle);
        const std::int64_t height = heif_image_handle_get_ispe_height(handle);
        if (width > 0 && height > 0)
            out = ImageInfo{width, height, "image/heic"};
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
                                  const char* format = nullptr) {
    if (file.empty() || file.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    if (!format)
        if (auto heif = readHeif(file, longest, shorter))
            return heif;
    return withReader(
        file,
        [&](QImageReader& reader) -> std::optional<QImage> {
            reader.setAllocationLimit(imageReadLimitMB);
            reader.setAutoTransform(true);
            // What the reader will take is known from the file's header before it decodes anything: a read
            // that would take more than the limit is none.
            const QSize stored = reader.size();
            if (!stored.isValid() || stored.isEmpty())
                return std::nullopt;
            const QSize target = fitted(stored, longest, shorter);
            const QByteArray kind = reader.format().toLower();
            // A JPEG is known by its bytes too, whatever its reader calls it.
            if (kind == "jpeg" || kind == "jpg" || (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8)) {
                const auto layout = jpegLayout(file);
                if (!layout || layout->width != stored.width() || layout->height != stored.height())
                    return std::nullopt;
                // A JPEG decoded at a fraction of its size never holds the full-size picture, though a
                // progressive one holds all its coefficients whatever the fraction. One too large to hold
                // whole that no fraction both divides and holds within the limit is left to Qt's reader to
                // scale, on its pool.
                const std::int64_t decoder = jpegDecoderBytes(*layout);
                QSize decodedAt = stored;
                if (const auto reduced = reducedDecode(stored, target, decoder)) {
                    decodedAt = *reduced;
                    reader.setScaledSize(*reduced);
                } else if (target != stored && jpegReadBytes(decoder, stored, target) > readLimit) {
                    decodedAt = qtJpegDecode(stored, target);
                    reader.setScaledSize(target);
                }
                if (jpegReadBytes(decoder, decodedAt, target) > readLimit)
                    return std::nullopt;
            } else {
                // The readers that do not tell what they make before they read (WebP and GIF) make 32-bit
                // pixels.
                const QImage::Format made = reader.imageFormat();
                const std::int64_t perPixel =
                    made == QImage::Format_Invalid ? 4 : (QImage::toPixelFormat(made).bitsPerPixel() + 7) / 8;
                if (bytesOf(stored, perPixel) * readerCopies(kind) +
                        (target != stored ? bytesOf(target) : 0) >
                    readLimit)
                    return std::nullopt;
            }
            QImage image = reader.read();
            if (image.isNull())
                return std::nullopt;
            return scaledDown(std::move(image), longest, shorter);
        },
        format);
}

/// The picture opaque, over white.
std::optional<DecodedImage> flattened(const QImage& picture) {
    const QImage flat = converted(overWhite(picture), QImage::Format_RGBX8888);
    if (flat.isNull())
        return std::nullopt;
    DecodedImage out{flat.width(), flat.height(), static_cast<std::size_t>(flat.bytesPerLine()), {}};
    out.pixels.assign(flat.constBits(), flat.constBits() + flat.sizeInBytes());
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
        if (auto heif = heifInfo(file))
            return heif;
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
        if (auto heif = readHeif(file, 0, false))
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

std::shared_ptr<ImageCodec> makeQtImageCodec() {
    return std::make_shared<QtImageCodec>();
}

} // namespace tandro::platform
