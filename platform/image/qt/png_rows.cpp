#include "platform/image/qt/png_rows.hpp"

#include <QByteArray>
#include <QColorSpace>
#include <QPointF>
#include <QRgba64>
#include <QSysInfo>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/picture_work.hpp"

namespace tandro::platform {

namespace {

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

/// The bytes libpng reads from, and where it has come to.
struct PngSource {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    bool ending = false;
};

// libpng's errors end a step by its jump back to where the step began (libpng's own setjmp), never by
// exit(). Each step is a function of its own that holds nothing with a destructor: the jump leaves only
// libpng's frames and that one.
extern "C" void pngFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

extern "C" void pngSaid(png_structp, png_const_charp) {}

extern "C" void pngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    const std::size_t left = source->file.size() - source->at;
    // A file whose last chunk lacks its check, read as Qt's reader reads it: given the one an IEND has.
    if (source->ending && left < 4 && length == 4) {
        const std::uint8_t end[4] = {0xAE, 0x42, 0x60, 0x82};
        std::memcpy(data, end, 4);
        source->at = source->file.size();
        return;
    }
    if (length > left)
        png_error(png, "Read Error");
    std::memcpy(data, source->file.data() + source->at, length);
    source->at += length;
}

struct PngDecoder {
    PngSource source;
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngDecoder() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngSaid);
        if (png)
            info = png_create_info_struct(png);
    }
    ~PngDecoder() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;
};

/// Reads the chunks up to the pixel data.
bool readHeader(PngDecoder& d) {
    if (setjmp(png_jmpbuf(d.png)))
        return false;
    png_set_read_fn(d.png, &d.source, pngRead);
    // As Qt's reader: a little more memory for streams whose distances reach past the window they declare.
    png_set_option(d.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    png_read_info(d.png, d.info);
    return true;
}

/// How the rows come out, set in libpng's transformations.
enum class Rows {
    /// Grey of 8 bits, as they are (of fewer bits, made eight).
    grey,
    /// Indexes into the colours `colours` holds.
    indexed,
    /// 32-bit words of RGB, or ARGB to premultiply.
    words,
    /// 16 bits a channel, RGBX, or RGBA to premultiply.
    deep,
};

struct Layout {
    Rows rows = Rows::words;
    bool alpha = false;
    std::vector<QRgb> colours; // premultiplied
    QImage::Format format() const {
        switch (rows) {
        case Rows::grey:
            return QImage::Format_Grayscale8;
        case Rows::deep:
            return alpha ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBX64;
        default:
            return alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        }
    }
};

/// Sets libpng's transformations for the pixels Qt's reader makes of the file (its formats chosen as it
/// chooses them), and the colours of an indexed one.
bool setUp(PngDecoder& d, Layout& layout) {
    if (setjmp(png_jmpbuf(d.png)))
        return false;
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(d.png, d.info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE)
        return false;
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const bool keyed = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    if (keyed)
        png_get_tRNS(d.png, d.info, &transAlpha, &transCount, &transColour);
    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (type == PNG_COLOR_TYPE_GRAY && depth <= 8 && !keyed) {
        layout.rows = Rows::grey;
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(d.png);
    } else if (type == PNG_COLOR_TYPE_GRAY && depth <= 8) {
        // Qt's reader gives each grey an entry, the one the key names clear.
        layout.rows = Rows::indexed;
        const int count = 1 << depth;
        for (int i = 0; i < count; ++i) {
            const int c = i * 255 / (count - 1);
            layout.colours.push_back(qRgb(c, c, c));
        }
        if (transColour && transColour->gray < count) {
            layout.colours[transColour->gray] = 0;
            layout.alpha = true;
        }
        if (depth < 8)
            png_set_packing(d.png);
    } else if (type == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(d.png, d.info, &palette, &paletteCount) != 0 &&
               paletteCount > 0 && paletteCount <= 256) {
        layout.rows = Rows::indexed;
        for (int i = 0; i < paletteCount; ++i) {
            const int a = transAlpha && i < transCount ? transAlpha[i] : 255;
            layout.colours.push_back(
                qPremultiply(qRgba(palette[i].red, palette[i].green, palette[i].blue, a)));
            layout.alpha = layout.alpha || a < 255;
        }
        if (depth < 8)
            png_set_packing(d.png);
    } else if (type == PNG_COLOR_TYPE_PALETTE) {
        return false;
    } else {
        // RGB, grey of 16 bits, or either with alpha: libpng's expansion makes a key alpha.
        layout.rows = depth == 16 ? Rows::deep : Rows::words;
        layout.alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || keyed;
        if (keyed)
            png_set_tRNS_to_alpha(d.png);
        if ((type & PNG_COLOR_MASK_COLOR) == 0)
            png_set_gray_to_rgb(d.png);
        if (depth == 16) {
            if (!layout.alpha)
                png_set_filler(d.png, 0xFFFF, PNG_FILLER_AFTER);
            if (little)
                png_set_swap(d.png);
        } else {
            if (!layout.alpha)
                png_set_filler(d.png, 0xFF, little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
            else if (!little)
                png_set_swap_alpha(d.png);
            // 0xAARRGGBB words: BGRA in memory on a little-endian machine.
            if (little)
                png_set_bgr(d.png);
        }
    }
    png_read_update_info(d.png, d.info);
    return true;
}

/// The next `count` rows, each into its row of `rows`.
bool readRows(PngDecoder& d, png_bytep* rows, int count) {
    if (setjmp(png_jmpbuf(d.png)))
        return false;
    for (int r = 0; r < count; ++r)
        png_read_row(d.png, rows[r], nullptr);
    return true;
}

/// The chunks after the pixel data, read as Qt's reader reads them: an error there fails the read too.
bool readEnd(PngDecoder& d) {
    if (setjmp(png_jmpbuf(d.png)))
        return false;
    d.source.ending = true;
    png_read_end(d.png, nullptr);
    return true;
}

/// The colour space Qt's reader tells for the file: its ICC profile, else sRGB, else its gamma (and
/// chromaticities).
QColorSpace colourSpaceOf(PngDecoder& d) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_valid(d.png, d.info, PNG_INFO_iCCP) &&
        png_get_iCCP(d.png, d.info, &name, &compression, &profile, &length) != 0) {
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(length)));
        if (space.isValid())
            return space;
    }
    int intent = -1;
    if (png_get_valid(d.png, d.info, PNG_INFO_sRGB) && png_get_sRGB(d.png, d.info, &intent) != 0 &&
        intent >= 0 && intent <= 3)
        return QColorSpace::SRgb;
    double gamma = 0;
    if (!png_get_valid(d.png, d.info, PNG_INFO_gAMA) || png_get_gAMA(d.png, d.info, &gamma) == 0 ||
        static_cast<float>(gamma) <= 0)
        return {};
    // The file's gamma is its encoding's, the colour space's its decoding's.
    const auto fileGamma = static_cast<float>(1 / gamma);
    double white[2], red[2], green[2], blue[2];
    if (png_get_valid(d.png, d.info, PNG_INFO_cHRM) &&
        png_get_cHRM(d.png, d.info, &white[0], &white[1], &red[0], &red[1], &green[0], &green[1], &blue[0],
                     &blue[1]) != 0) {
        // Chromaticities Qt takes: each within the diagram's triangle.
        const auto valid = [](const double* p) { return p[0] >= 0 && p[1] > 0 && p[0] + p[1] <= 1; };
        if (valid(white) && valid(red) && valid(green) && valid(blue))
            return QColorSpace(QPointF(white[0], white[1]), QPointF(red[0], red[1]),
                               QPointF(green[0], green[1]), QPointF(blue[0], blue[1]),
                               QColorSpace::TransferFunction::Gamma, fileGamma);
    }
    return QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, fileGamma);
}

} // namespace

bool pngOfRows(std::span<const std::uint8_t> file) {
    // The signature, then the header chunk, its interlace method its 13th byte.
    constexpr std::uint8_t header[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    return file.size() >= 33 && std::equal(std::begin(signature), std::end(signature), file.begin()) &&
           std::equal(std::begin(header), std::end(header), file.begin() + 8) && file[28] == 0;
}

std::optional<QImage> pngRows(std::span<const std::uint8_t> file, int longest, bool shorter) {
    if (!pngOfRows(file))
        return std::nullopt;
    PngDecoder d;
    if (!d.png || !d.info)
        return std::nullopt;
    d.source.file = file;
    Layout layout;
    if (!readHeader(d) || !setUp(d, layout))
        return std::nullopt;
    const auto width = png_get_image_width(d.png, d.info), height = png_get_image_height(d.png, d.info);
    if (width == 0 || height == 0 || width > (1u << 20) || height > (1u << 20))
        return std::nullopt;
    const QSize stored(static_cast<int>(width), static_cast<int>(height));
    const std::size_t rowBytes = png_get_rowbytes(d.png, d.info);
    const QImage::Format format = layout.format();
    // Rows of a byte a pixel (indexes, read into a row of their own), or of the band's own pixels.
    const int pixelBytes =
        layout.rows == Rows::indexed ? 1 : QImage::toPixelFormat(format).bitsPerPixel() / 8;
    if (rowBytes != static_cast<std::size_t>(pixelBytes) * width)
        return std::nullopt;

    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> indexes;
    if (layout.rows == Rows::indexed)
        indexes.resize(rowBytes);
    int next = 0;
    const RowFill fill = [&](int first, QImage& band) {
        if (first != next)
            return false;
        if (layout.rows == Rows::indexed) {
            // Qt's reader takes an index past the palette for its first colour.
            png_bytep row = indexes.data();
            const auto last = static_cast<std::uint32_t>(layout.colours.size());
            for (int r = 0; r < band.height(); ++r) {
                if (!readRows(d, &row, 1))
                    return false;
                auto* to = reinterpret_cast<QRgb*>(band.scanLine(r));
                for (int x = 0; x < stored.width(); ++x)
                    to[x] = layout.colours[indexes[static_cast<std::size_t>(x)] < last ? indexes[x] : 0];
            }
            next += band.height();
            return true;
        }
        rows.resize(static_cast<std::size_t>(band.height()));
        for (int r = 0; r < band.height(); ++r)
            rows[static_cast<std::size_t>(r)] = band.scanLine(r);
        if (!readRows(d, rows.data(), band.height()))
            return false;
        next += band.height();
        if (!layout.alpha || layout.rows == Rows::grey)
            return true;
        // Premultiplied as the scaling premultiplies Qt's straight pixels.
        for (int r = 0; r < band.height(); ++r) {
            if (layout.rows == Rows::words) {
                auto* p = reinterpret_cast<QRgb*>(band.scanLine(r));
                for (int x = 0; x < stored.width(); ++x)
                    p[x] = qPremultiply(p[x]);
            } else {
                auto* p = reinterpret_cast<std::uint16_t*>(band.scanLine(r));
                for (int x = 0; x < stored.width() * 4; x += 4) {
                    const std::uint32_t a = p[x + 3];
                    for (int c = 0; c < 3; ++c)
                        p[x + c] = static_cast<std::uint16_t>((p[x + c] * a + 32767) / 65535);
                }
            }
        }
        return true;
    };
    QImage out = smoothScaledRows(stored, format, fill, fitted(stored, longest, shorter));
    if (out.isNull())
        return std::nullopt;
    // Every row read (the scaling takes them to the last), the chunks after them are read as Qt's reader
    // does.
    if (next != stored.height() || !readEnd(d))
        return std::nullopt;
    const QColorSpace space = colourSpaceOf(d);
    if (space.isValid())
        out.setColorSpace(space);
    return out;
}

} // namespace tandro::platform
