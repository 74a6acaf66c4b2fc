#include "platform/image/qt/picture_read.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <libheif/heif.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image/heif_boxes.hpp"
#include "platform/image/qt/jpeg_rows.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/png_rows.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/image/qt/tiff_rows.hpp"
#include "platform/image/qt/webp_rows.hpp"

#include "platform/image/qt/heif_library.hpp" // last: it redirects libheif's functions above

namespace tandro::platform {

namespace {

QImage scaledDown(QImage image, int longest, bool shorter) {
    const QSize target = fitted(image.size(), longest, shorter);
    if (target == image.size())
        return image;
    return smoothScaled(image, target);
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

/// Whether libheif is there and takes the file for a HEIF picture it reads.
bool isHeif(std::span<const std::uint8_t> file) {
    return file.size() >= 12 && file.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
           heifLibrary().available() &&
           heif_check_filetype(file.data(), static_cast<int>(std::min<std::size_t>(file.size(), 64))) ==
               heif_filetype_yes_supported;
}

/// A HEIF file's bytes as libheif reads them, the bytes at `cleared` with their lowest bit cleared.
struct HeifSource {
    std::span<const std::uint8_t> file;
    std::vector<std::size_t> cleared;
    std::size_t at = 0;

    static heif_reader reader() {
        heif_reader out{};
        out.reader_api_version = 1;
        out.get_position = [](void* self) -> std::int64_t {
            return static_cast<std::int64_t>(static_cast<HeifSource*>(self)->at);
        };
        out.read = [](void* data, std::size_t size, void* self) {
            auto& source = *static_cast<HeifSource*>(self);
            if (size > source.file.size() - source.at)
                return 1;
            auto* into = static_cast<std::uint8_t*>(data);
            std::memcpy(into, source.file.data() + source.at, size);
            for (const std::size_t at : source.cleared)
                if (at >= source.at && at - source.at < size)
                    into[at - source.at] &= 0xFE;
            source.at += size;
            return 0;
        };
        out.seek = [](std::int64_t position, void* self) {
            auto& source = *static_cast<HeifSource*>(self);
            if (position < 0 || static_cast<std::uint64_t>(position) > source.file.size())
                return 1;
            source.at = static_cast<std::size_t>(position);
            return 0;
        };
        out.wait_for_file_size = [](std::int64_t size, void* self) {
            return size >= 0 &&
                           static_cast<std::uint64_t>(size) <= static_cast<HeifSource*>(self)->file.size()
                       ? heif_reader_grow_status_size_reached
                       : heif_reader_grow_status_size_beyond_eof;
        };
        return out;
    }
};

/// A HEIF file's context and its primary picture's handle, let go together.
struct HeifFile {
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    heif_decoding_options* options = nullptr;
    HeifSource source;
    heif_reader reader = HeifSource::reader();

    /// The file read in place; read through `source` when bytes of it are to be cleared.
    explicit HeifFile(std::span<const std::uint8_t> file, std::vector<std::size_t> cleared = {})
        : source{file, std::move(cleared)} {
        context = heif_context_alloc();
        if (!context)
            return;
        const heif_error read =
            source.cleared.empty()
                ? heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr)
                : heif_context_read_from_reader(context, &reader, &source, nullptr);
        if (read.code == heif_error_Ok &&
            heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
            handle = nullptr;
    }
    ~HeifFile() {
        if (options)
            heif_decoding_options_free(options);
        if (image)
            heif_image_release(image);
        if (handle)
            heif_image_handle_release(handle);
        if (context)
            heif_context_free(context);
    }
    HeifFile(const HeifFile&) = delete;
    HeifFile& operator=(const HeifFile&) = delete;
};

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

    /// `width` pixels of row `y` of the planes, from their left, into `out`.
    void row(int y, QRgb* out, int width) const {
        // Samples of more than eight bits are made eight by rounding: v · 255 / most.
        const std::uint32_t most = (1u << bits) - 1;
        const auto byte = [&](int c, int x) -> std::uint32_t {
            const std::uint8_t* line = planes[c] + static_cast<std::ptrdiff_t>(y) * strides[c];
            if (bits <= 8)
                return line[x];
            const std::uint32_t v =
                std::min<std::uint32_t>(most, reinterpret_cast<const std::uint16_t*>(line)[x]);
            return (v * 255 + most / 2) / most;
        };
        for (int x = 0; x < width; ++x) {
            std::uint32_t red = byte(0, x);
            std::uint32_t green = grey ? red : byte(1, x), blue = grey ? red : byte(2, x);
            std::uint32_t alpha = 255;
            if (planes[3]) {
                alpha = byte(3, x);
                red = (red * alpha + 127) / 255, green = (green * alpha + 127) / 255,
                blue = (blue * alpha + 127) / 255;
            }
            out[x] = qRgba(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue),
                           static_cast<int>(alpha));
        }
    }

    bool fill(int first, QImage& band) const {
        for (int r = 0; r < band.height(); ++r)
            row(first + r, reinterpret_cast<QRgb*>(band.scanLine(r)), size.width());
        return true;
    }
};

/// A grid picture's tiles, decoded by libheif a row of tiles at a time as the rows of the picture are asked
/// for, made 0xAARRGGBB words as `HeifPlanes` makes a whole picture's: each tile is decoded and made red,
/// green and blue alone, as libheif does before it pastes it into a whole picture, and only one row of them
/// is held at once.
struct HeifTiles {
    QSize size, tile;
    int columns = 0;
    std::vector<heif_image_handle*> handles;
    std::vector<heif_image*> decoded;
    std::vector<HeifPlanes> planes;
    int decodedRow = -1;
    heif_decoding_options* options = nullptr;

    HeifTiles() = default;
    HeifTiles(const HeifTiles&) = delete;
    HeifTiles& operator=(const HeifTiles&) = delete;
    ~HeifTiles() {
        release();
        for (heif_image_handle* handle : handles)
            heif_image_handle_release(handle);
    }

    /// The tiles of `file`'s grid picture of `stored` pixels, as its boxes lay them out; false when they are
    /// not all there, of one size, each row and column of them in the picture and covering it.
    bool open(const HeifFile& file, const HeifBoxes& boxes, QSize stored, heif_decoding_options* with) {
        size = stored, options = with;
        for (const std::uint32_t id : boxes.tiles) {
            heif_image_handle* handle = nullptr;
            if (heif_context_get_image_handle(file.context, id, &handle).code != heif_error_Ok)
                return false;
            handles.push_back(handle);
            const QSize side(heif_image_handle_get_ispe_width(handle),
                             heif_image_handle_get_ispe_height(handle));
            if (tile.isEmpty())
                tile = side;
            if (side != tile || heif_image_handle_has_alpha_channel(handle))
                return false;
        }
        columns = boxes.gridColumns;
        const int rows = boxes.gridRows;
        const auto covers = [](int count, int side, int whole) {
            return std::int64_t{count} * side >= whole && std::int64_t{count - 1} * side < whole;
        };
        return !tile.isEmpty() && std::int64_t{columns} * rows == static_cast<std::int64_t>(handles.size()) &&
               covers(columns, tile.width(), size.width()) && covers(rows, tile.height(), size.height());
    }

    void release() {
        for (heif_image* image : decoded)
            if (image)
                heif_image_release(image);
        decoded.clear(), planes.clear();
        decodedRow = -1;
    }

    /// The row of tiles `r` decoded, the one before let go first: a few tiles at once, each on a thread of
    /// its own, as libheif decodes a grid's (each thread's allocations may take an arena of the address
    /// space).
    bool decodeRow(int r) {
        release();
        decoded.assign(static_cast<std::size_t>(columns), nullptr);
        planes.assign(static_cast<std::size_t>(columns), HeifPlanes{});
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        const auto work = [&] {
            for (int c = next++; c < columns && !failed; c = next++) {
                const auto i = static_cast<std::size_t>(c);
                planes[i].size = tile;
                if (heif_decode_image(handles[static_cast<std::size_t>(r * columns + c)], &decoded[i],
                                      heif_colorspace_undefined, heif_chroma_undefined, options)
                            .code != heif_error_Ok ||
                    !planes[i].open(decoded[i]) || planes[i].planes[3])
                    failed = true;
            }
        };
        std::vector<std::thread> threads;
        const int helpers =
            std::min(columns, std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4)) - 1;
        for (int t = 0; t < helpers; ++t)
            threads.emplace_back(work);
        work();
        for (auto& thread : threads)
            thread.join();
        if (failed)
            return false;
        decodedRow = r;
        return true;
    }

    bool fill(int first, QImage& band) {
        for (int r = 0; r < band.height(); ++r) {
            const int y = first + r;
            if (y / tile.height() != decodedRow && !decodeRow(y / tile.height()))
                return false;
            auto* out = reinterpret_cast<QRgb*>(band.scanLine(r));
            for (int c = 0; c < columns; ++c)
                planes[static_cast<std::size_t>(c)].row(
                    y % tile.height(), out + c * tile.width(),
                    std::min(tile.width(), size.width() - c * tile.width()));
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

/// A grid picture of opaque tiles scaled as it is stored, its tiles decoded a row at a time; none when its
/// tiles are not of a shape read so (the whole picture is then read by libheif).
std::optional<QImage> readHeifTiles(std::span<const std::uint8_t> file, const HeifBoxes& boxes, int longest,
                                    bool shorter) {
    // The tiles are hidden items, which libheif opens only once the file it reads says they are not.
    HeifFile held(file, boxes.tileHiddenFlags);
    if (!held.handle || heif_image_handle_has_alpha_channel(held.handle))
        return std::nullopt;
    const QSize stored(static_cast<int>(std::min<std::uint32_t>(boxes.gridWidth, 1u << 20)),
                       static_cast<int>(std::min<std::uint32_t>(boxes.gridHeight, 1u << 20)));
    held.options = heif_decoding_options_alloc();
    if (stored.isEmpty() || !held.options)
        return std::nullopt;
    held.options->ignore_transformations = 1;
    HeifTiles tiles;
    if (!tiles.open(held, boxes, stored, held.options) || !tiles.decodeRow(0))
        return std::nullopt;
    QImage out = smoothScaledRows(
        stored, tiles.planes.front().format(), [&](int from, QImage& band) { return tiles.fill(from, band); },
        fitted(stored, longest, shorter));
    if (out.isNull())
        return std::nullopt;
    return out;
}

/// A HEIC or other HEIF picture, its rotation and mirror applied. libheif's planes are made one colour a band
/// of rows at a time as they are scaled, and the picture is turned once it is scaled: the picture is never
/// held at its stored size but in libheif's planes (libheif 1.15 turns a whole copy of them). A cropped
/// picture is left to libheif to crop and turn.
std::optional<QImage> readHeif(std::span<const std::uint8_t> file, int longest, bool shorter) {
    const auto boxes = heifBoxes(file);
    if (!boxes)
        return std::nullopt;
    const bool ownTurns = !boxes->cropped;
    // A grid of tiles, the way phones write their photos, is decoded a row of tiles at a time: libheif 1.15
    // pastes them into a whole picture in red, green and blue.
    if (ownTurns && !boxes->tiles.empty()) {
        if (auto out = readHeifTiles(file, *boxes, longest, shorter))
            return turned(std::move(*out), boxes->turns);
    }
    HeifFile held(file);
    if (!held.handle)
        return std::nullopt;
    held.options = heif_decoding_options_alloc();
    if (!held.options)
        return std::nullopt;
    held.options->ignore_transformations = ownTurns ? 1 : 0;
    // Asked for in no colour space, the planes come in libheif's own conversion to red, green and blue:
    // libheif 1.15 makes one of the decoded picture whatever it is asked for, and back again for YCbCr.
    if (heif_decode_image(held.handle, &held.image, heif_colorspace_undefined, heif_chroma_undefined,
                          held.options)
            .code != heif_error_Ok)
        return std::nullopt;
    const heif_channel first =
        heif_image_get_colorspace(held.image) == heif_colorspace_monochrome ? heif_channel_Y : heif_channel_R;
    const QSize stored(heif_image_get_width(held.image, first), heif_image_get_height(held.image, first));
    if (stored.isEmpty())
        return std::nullopt;
    HeifPlanes rows;
    rows.size = stored;
    if (!rows.open(held.image))
        return std::nullopt;
    QImage out = smoothScaledRows(
        stored, rows.format(), [&](int from, QImage& band) { return rows.fill(from, band); },
        fitted(stored, longest, shorter));
    if (out.isNull())
        return std::nullopt;
    return ownTurns ? turned(std::move(out), boxes->turns) : out;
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

/// The kind a file's signature names where Qt's reader, finding it by its content, names none.
std::string kindBySignature(std::span<const std::uint8_t> file) {
    const auto starts = [&](std::initializer_list<std::uint8_t> bytes) {
        return file.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), file.begin());
    };
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) || starts({'I', 'I', 43, 0}) ||
        starts({'M', 'M', 0, 43}))
        return "tiff";
    if (starts({0, 0, 1, 0}))
        return "ico";
    if (starts({0, 0, 2, 0}))
        return "cur";
    return {};
}

/// A side a picture's reader can give.
bool sideFits(std::int64_t side) {
    return side > 0 && side <= (1 << 20);
}

} // namespace

QSize fitted(QSize size, int longest, bool shorter) {
    const int side = shorter ? std::min(size.width(), size.height()) : std::max(size.width(), size.height());
    if (longest <= 0 || side <= longest)
        return size;
    const double scale = static_cast<double>(longest) / side;
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

std::optional<PictureHead> pictureHead(std::span<const std::uint8_t> file, const char* format) {
    if (file.empty() || file.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    if (!format && isHeif(file)) {
        HeifFile held(file);
        if (!held.handle)
            return std::nullopt;
        const std::int64_t width = heif_image_handle_get_width(held.handle);
        const std::int64_t height = heif_image_handle_get_height(held.handle);
        std::int64_t codedWidth = heif_image_handle_get_ispe_width(held.handle);
        std::int64_t codedHeight = heif_image_handle_get_ispe_height(held.handle);
        if (!sideFits(width) || !sideFits(height))
            return std::nullopt;
        if (!sideFits(codedWidth) || !sideFits(codedHeight))
            codedWidth = width, codedHeight = height;
        return PictureHead{QSize(static_cast<int>(codedWidth), static_cast<int>(codedHeight)),
                           QSize(static_cast<int>(width), static_cast<int>(height)),
                           "heic",
                           {}};
    }
    return withReader(
        file,
        [&](QImageReader& reader) -> std::optional<PictureHead> {
            const QSize stored = reader.size();
            if (!stored.isValid() || stored.isEmpty() || !sideFits(stored.width()) ||
                !sideFits(stored.height()))
                return std::nullopt;
            const std::string named = reader.format().toStdString();
            std::string kind = QByteArray::fromStdString(named).toLower().toStdString();
            if (kind.empty())
                kind = kindBySignature(file);
            if (kind == "jpg")
                kind = "jpeg";
            if (kind == "tif")
                kind = "tiff";
            if (kind.empty())
                return std::nullopt;
            const bool across = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
            return PictureHead{stored, across ? stored.transposed() : stored, kind, named};
        },
        format);
}

std::optional<QImage> readPicture(std::span<const std::uint8_t> file, int longest, bool shorter,
                                  const char* format, bool apart) {
    if (file.empty() || file.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    // A HEIF picture libheif reads is read by libheif alone: refused there, no other reader sees it.
    if (!format && isHeif(file))
        return readHeif(file, longest, shorter);
    // A JPEG, and a PNG of rows one after another, are read by libjpeg and libpng here a band of rows at a
    // time, never whole, for the reader `format` names or for none; refused there, no other reader sees it.
    const QByteArray named = QByteArray(format).toLower();
    if ((named.isEmpty() || named == "jpeg" || named == "jpg") && startsAsJpeg(file)) {
        auto read = jpegRows(file, longest, shorter, apart);
        if (!read)
            return std::nullopt;
        return upright(std::move(read->picture), read->turn);
    }
    if ((named.isEmpty() || named == "png") && pngOfRows(file))
        return pngRows(file, longest, shorter);
    // A TIFF of strips of 8-bit grey or RGB, and a WebP of one picture, likewise by libtiff and libwebp; a
    // TIFF of another kind is Qt's reader's.
    if (named.isEmpty() || named == "tiff" || named == "tif") {
        if (auto read = startsAsTiff(file) ? tiffRows(file, longest, shorter, apart) : std::nullopt)
            return upright(std::move(read->picture), read->turn);
    }
    if ((named.isEmpty() || named == "webp") && webpOfOnePicture(file))
        return webpRows(file, longest, shorter, apart);
    return withReader(
        file,
        [&](QImageReader& reader) -> std::optional<QImage> {
            // Apart, the kernel bounds the read; in the program (a picture of under a megapixel), Qt's check
            // stands past a reader that makes more than its header said.
            reader.setAllocationLimit(apart ? 0 : inProgramReadLimitMB);
            // The picture is turned upright once scaled, never at its stored size.
            reader.setAutoTransform(false);
            const QImageIOHandler::Transformations turn = reader.transformation();
            const QSize stored = reader.size();
            if (!stored.isValid() || stored.isEmpty())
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

void openPictureReaders(const char* format) {
    if (!format)
        (void)heifLibrary().available();
    const QList<QByteArray> kinds =
        format ? QList<QByteArray>{QByteArray(format)} : QImageReader::supportedImageFormats();
    for (const QByteArray& kind : kinds) {
        // A reader of the kind over no bytes: its plugin is loaded for its handler, nothing is read.
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader reader(&nothing, kind);
        reader.setAutoDetectImageFormat(false);
        (void)reader.supportsOption(QImageIOHandler::Size);
    }
}

} // namespace tandro::platform
