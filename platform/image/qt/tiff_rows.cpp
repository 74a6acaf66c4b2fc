#include "platform/image/qt/tiff_rows.hpp"

#include <QByteArray>
#include <QColorSpace>

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/read_pages.hpp"

namespace tandro::platform {

namespace {

/// The bytes libtiff reads from, and where it has come to.
struct TiffSource {
    std::span<const std::uint8_t> file;
    std::uint64_t at = 0;
};

extern "C" tmsize_t tiffRead(thandle_t handle, void* data, tmsize_t size) {
    auto* source = static_cast<TiffSource*>(handle);
    if (size < 0 || source->at > source->file.size())
        return -1;
    const auto count =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(size), source->file.size() - source->at);
    std::memcpy(data, source->file.data() + source->at, count);
    source->at += count;
    return static_cast<tmsize_t>(count);
}

extern "C" tmsize_t tiffWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

extern "C" toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    const std::uint64_t base = whence == SEEK_CUR ? source->at : whence == SEEK_END ? source->file.size() : 0;
    source->at = base + offset;
    return source->at;
}

extern "C" int tiffClose(thandle_t) {
    return 0;
}

extern "C" toff_t tiffSize(thandle_t handle) {
    return static_cast<TiffSource*>(handle)->file.size();
}

// The bytes are already in memory: libtiff reads an uncompressed strip in place rather than copying it.
extern "C" int tiffMap(thandle_t handle, void** base, toff_t* size) {
    auto* source = static_cast<TiffSource*>(handle);
    *base = const_cast<std::uint8_t*>(source->file.data());
    *size = source->file.size();
    return 1;
}

extern "C" void tiffUnmap(thandle_t, void*, toff_t) {}

// Errors and warnings end in a failed call, as Qt's reader takes them; nothing is printed. Set for this file
// alone, not for the process.
extern "C" int tiffSaid(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

/// A file opened by libtiff, and let go.
struct TiffFile {
    TiffSource source;
    TIFF* tiff = nullptr;
    TIFFRGBAImage image{};
    bool begun = false;

    explicit TiffFile(std::span<const std::uint8_t> file) : source{file} {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (!options)
            return;
        TIFFOpenOptionsSetErrorHandlerExtR(options, tiffSaid, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, tiffSaid, nullptr);
        tiff = TIFFClientOpenExt("picture", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                 tiffMap, tiffUnmap, options);
        TIFFOpenOptionsFree(options);
    }
    ~TiffFile() {
        if (begun)
            TIFFRGBAImageEnd(&image);
        if (tiff)
            TIFFClose(tiff);
    }
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;
};

/// The turn Qt's reader tells for a TIFF orientation (EXIF's numbering).
QImageIOHandler::Transformations turnOf(int orientation) {
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
        return QImageIOHandler::TransformationMirror;
    case ORIENTATION_BOTRIGHT:
        return QImageIOHandler::TransformationRotate180;
    case ORIENTATION_BOTLEFT:
        return QImageIOHandler::TransformationFlip;
    case ORIENTATION_LEFTTOP:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case ORIENTATION_RIGHTTOP:
        return QImageIOHandler::TransformationRotate90;
    case ORIENTATION_RIGHTBOT:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case ORIENTATION_LEFTBOT:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

// A strip of more rows than this many bytes of pixels hold is left to Qt's reader, which holds the picture
// whole anyway.
constexpr std::uint64_t largestStrip = std::uint64_t{64} << 20;

} // namespace

bool startsAsTiff(std::span<const std::uint8_t> file) {
    const auto starts = [&](std::initializer_list<std::uint8_t> bytes) {
        return file.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), file.begin());
    };
    return starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) || starts({'I', 'I', 43, 0}) ||
           starts({'M', 'M', 0, 43});
}

std::optional<TiffRows> tiffRows(std::span<const std::uint8_t> file, int longest, bool shorter, bool apart) {
    if (!startsAsTiff(file))
        return std::nullopt;
    TiffFile d(file);
    if (!d.tiff || TIFFIsTiled(d.tiff))
        return std::nullopt;
    std::uint32_t width = 0, height = 0, rowsPerStrip = 0;
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG,
                  format = SAMPLEFORMAT_UINT;
    if (!TIFFGetField(d.tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(d.tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(d.tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return std::nullopt;
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    std::uint16_t extras = 0;
    std::uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_EXTRASAMPLES, &extras, &extraKinds);
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK;
    const int colours = grey ? 1 : 3;
    // Only what Qt's reader and libtiff's RGBA reading agree on, pixel for pixel; anything else (deeper
    // samples, CMYK, a palette, YCbCr, planes apart, grey with alpha) is Qt's reader's.
    if ((!grey && photometric != PHOTOMETRIC_RGB) || bits != 8 || format != SAMPLEFORMAT_UINT ||
        planar != PLANARCONFIG_CONTIG || (samples != colours && (grey || samples != colours + 1)) ||
        samples - colours != extras)
        return std::nullopt;
    const bool alpha =
        extras == 1 && (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA);
    if (extras == 1 && !alpha)
        return std::nullopt;
    if (width == 0 || height == 0 || width > (1u << 20) || height > (1u << 20))
        return std::nullopt;
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
    if (std::uint64_t{rowsPerStrip} * width * 4 > largestStrip)
        return std::nullopt;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(d.tiff, TIFFTAG_ORIENTATION, &orientation);

    char message[1024] = {};
    if (!TIFFRGBAImageOK(d.tiff, message) || !TIFFRGBAImageBegin(&d.image, d.tiff, 1, message))
        return std::nullopt;
    d.begun = true;
    // Rows as they are stored, top to bottom: the orientation is the turn applied once scaled, as Qt's
    // reader tells it.
    d.image.req_orientation = d.image.orientation;

    const QSize stored(static_cast<int>(width), static_cast<int>(height));
    const QImage::Format out = alpha  ? QImage::Format_ARGB32_Premultiplied
                               : grey ? QImage::Format_Grayscale8
                                      : QImage::Format_RGB32;
    // libtiff's RGBA pixels (premultiplied where there is alpha, as Qt's reader gives them): a strip of them.
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(rowsPerStrip) * width);
    std::int64_t held = -1;
    const RowFill fill = [&](int first, QImage& band) {
        for (int r = 0; r < band.height(); ++r) {
            const std::uint32_t y = static_cast<std::uint32_t>(first + r);
            const std::uint32_t at = y / rowsPerStrip;
            if (at != held) {
                const std::uint32_t rows = std::min(rowsPerStrip, height - at * rowsPerStrip);
                d.image.row_offset = static_cast<int>(at * rowsPerStrip);
                d.image.col_offset = 0;
                if (!TIFFRGBAImageGet(&d.image, strip.data(), width, rows))
                    return false;
                held = at;
                // Apart, the file is a mapping of its own: the strip's bytes, read, are given back.
                const std::uint64_t offset = TIFFGetStrileOffset(d.tiff, at),
                                    count = TIFFGetStrileByteCount(d.tiff, at);
                if (apart && offset < file.size() && count <= file.size() - offset)
                    giveBackPages(file.subspan(offset, count));
            }
            const std::uint32_t* from = strip.data() + static_cast<std::size_t>(y % rowsPerStrip) * width;
            if (out == QImage::Format_Grayscale8) {
                std::uint8_t* to = band.scanLine(r);
                for (std::uint32_t x = 0; x < width; ++x)
                    to[x] = static_cast<std::uint8_t>(TIFFGetR(from[x]));
            } else {
                auto* to = reinterpret_cast<QRgb*>(band.scanLine(r));
                for (std::uint32_t x = 0; x < width; ++x)
                    to[x] = qRgba(static_cast<int>(TIFFGetR(from[x])), static_cast<int>(TIFFGetG(from[x])),
                                  static_cast<int>(TIFFGetB(from[x])),
                                  alpha ? static_cast<int>(TIFFGetA(from[x])) : 255);
            }
        }
        return true;
    };
    TiffRows read;
    read.picture = smoothScaledRows(stored, out, fill, fitted(stored, longest, shorter));
    if (read.picture.isNull())
        return std::nullopt;
    std::uint32_t profileSize = 0;
    void* profile = nullptr;
    if (TIFFGetField(d.tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile) {
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(static_cast<const char*>(profile), static_cast<qsizetype>(profileSize)));
        if (space.isValid())
            read.picture.setColorSpace(space);
    }
    read.turn = turnOf(orientation);
    return read;
}

} // namespace tandro::platform
