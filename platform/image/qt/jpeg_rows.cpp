#include "platform/image/qt/jpeg_rows.hpp"

#include <QByteArray>
#include <QColorSpace>
#include <QSysInfo>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <vector>

#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/picture_work.hpp"

namespace tandro::platform {

namespace {

// libjpeg's errors end a step by a jump back to where the step began, never by exit(). Each step is a
// function of its own that holds nothing with a destructor: the jump leaves only libjpeg's frames and that
// one.
struct JpegErrors : jpeg_error_mgr {
    std::jmp_buf jump;
};

extern "C" void jpegFailed(j_common_ptr info) {
    std::longjmp(static_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings (a file cut short, data past its rows) are libjpeg's to get past, as Qt's reader does; nothing is
// printed.
extern "C" void jpegSaid(j_common_ptr) {}

struct JpegDecoder {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    bool made = false;

    JpegDecoder() {
        info.err = jpeg_std_error(&errors);
        errors.error_exit = jpegFailed;
        errors.output_message = jpegSaid;
    }
    ~JpegDecoder() {
        if (made)
            jpeg_destroy_decompress(&info);
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
};

/// Reads the header (and the segments the turn and the colour profile are in); false on an error.
bool readHeader(JpegDecoder& d, const std::uint8_t* bytes, std::size_t size) {
    if (setjmp(d.errors.jump))
        return false;
    jpeg_create_decompress(&d.info);
    d.made = true;
    jpeg_mem_src(&d.info, bytes, static_cast<unsigned long>(size));
    jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&d.info, JPEG_APP0 + 2, 0xFFFF);
    return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

/// libjpeg's colour profile of the file, in a buffer of malloc's; false on an error or none.
bool readProfile(JpegDecoder& d, JOCTET** data, unsigned int* size) {
    if (setjmp(d.errors.jump))
        return false;
    return jpeg_read_icc_profile(&d.info, data, size) == TRUE;
}

/// Starts the decoding: a progressive file is read whole here, into its coefficients.
bool startDecoding(JpegDecoder& d) {
    if (setjmp(d.errors.jump))
        return false;
    return jpeg_start_decompress(&d.info) == TRUE;
}

/// The next `count` rows into `rows`.
bool readRows(JpegDecoder& d, JSAMPROW* rows, int count) {
    if (setjmp(d.errors.jump))
        return false;
    for (int done = 0; done < count;) {
        const JDIMENSION got =
            jpeg_read_scanlines(&d.info, rows + done, static_cast<JDIMENSION>(count - done));
        if (got == 0)
            return false;
        done += static_cast<int>(got);
    }
    return true;
}

/// Reads the file to its end once every row is made, as Qt's reader does: an error there fails the read
/// there too.
bool finishDecoding(JpegDecoder& d) {
    if (setjmp(d.errors.jump))
        return false;
    return jpeg_finish_decompress(&d.info) == TRUE;
}

/// The orientation of the EXIF block in the file's APP1 segments (all of them, one after another, as Qt
/// takes them): 1 to 8, or 0 for none or one Qt's reader would not take.
int exifOrientation(const QByteArray& exif) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(exif.constData());
    const auto size = static_cast<std::size_t>(exif.size());
    if (size < 14 || std::memcmp(bytes, "Exif\0\0", 6) != 0)
        return 0;
    const std::uint8_t* tiff = bytes + 6;
    const std::size_t length = size - 6;
    bool little = false;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] != 'M' || tiff[1] != 'M')
        return 0;
    // A value of `bytes` bytes at `at`, or none past the block.
    const auto value = [&](std::size_t at, int count) -> std::optional<std::uint32_t> {
        if (at + static_cast<std::size_t>(count) > length)
            return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i)
            v |= std::uint32_t{tiff[at + static_cast<std::size_t>(little ? i : count - 1 - i)]} << (8 * i);
        return v;
    };
    if (value(2, 2) != 0x2Au)
        return 0;
    auto offset = value(4, 4);
    std::size_t at = 8;
    // Each directory after the one before it in the block, as a stream reads them: one that points back ends
    // the search.
    while (offset && *offset >= at && *offset < length) {
        at = *offset;
        const auto entries = value(at, 2);
        if (!entries)
            return 0;
        at += 2;
        for (std::uint32_t e = 0; e < *entries; ++e, at += 12) {
            const auto tag = value(at, 2);
            if (!tag)
                return 0;
            if (*tag != 0x0112)
                continue;
            const auto type = value(at + 2, 2), count = value(at + 4, 4), v = value(at + 8, 2);
            if (type != 3u || count != 1u || !v || *v < 1 || *v > 8)
                return 0;
            return static_cast<int>(*v);
        }
        offset = value(at, 4);
        at += 4;
        if (offset == 0u)
            break;
    }
    return 0;
}

QImageIOHandler::Transformations turnOf(int orientation) {
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

} // namespace

bool startsAsJpeg(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8;
}

std::optional<JpegRows> jpegRows(std::span<const std::uint8_t> file, int longest, bool shorter, bool apart) {
    if (!startsAsJpeg(file))
        return std::nullopt;
    JpegDecoder d;
    if (!readHeader(d, file.data(), file.size()))
        return std::nullopt;

    JpegRows out;
    QByteArray exif;
    for (jpeg_saved_marker_ptr m = d.info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1)
            exif.append(reinterpret_cast<const char*>(m->data), static_cast<qsizetype>(m->data_length));
    out.turn = turnOf(exifOrientation(exif));
    QColorSpace space;
    JOCTET* profile = nullptr;
    unsigned int profileSize = 0;
    if (readProfile(d, &profile, &profileSize))
        space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(profileSize)));
    std::free(profile);

    // The pixels Qt's reader makes: grey as it is, YCbCr or RGB straight into 32-bit words, CMYK through a
    // row of its own. A file of two components, or more than four, Qt's reader refuses too.
    const bool cmyk = d.info.out_color_space == JCS_CMYK;
    QImage::Format format = QImage::Format_RGB32;
    if (d.info.out_color_space == JCS_GRAYSCALE)
        format = QImage::Format_Grayscale8;
    else if (d.info.out_color_space == JCS_RGB)
        d.info.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    else if (!cmyk)
        return std::nullopt;
    // Decoded at its stored size always: libjpeg's own halving, quartering or eighthing of the picture in its
    // inverse transform is no mean of the pixels (a half of a 4000 by 3000 photo of fine grain scaled on to
    // 1,600 wide is up to 6 levels off the mean of the whole decode, up to 60 for noise), and the rows it
    // spares take little of the read's time beside the entropy decoding.
    // In the program, libjpeg holds its buffers (a progressive file's coefficients) within the read limit
    // as Qt's reader is held there: past it, the read is none before any of them is taken.
    if (!apart)
        d.info.mem->max_memory_to_use = static_cast<long>(inProgramReadLimitMB) << 20;
    if (!startDecoding(d))
        return std::nullopt;
    const QSize stored(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height));
    if (stored.isEmpty() || d.info.output_components != (cmyk ? 4 : format == QImage::Format_RGB32 ? 4 : 1))
        return std::nullopt;

    std::vector<JSAMPROW> rows;
    std::vector<std::uint8_t> inks;
    constexpr int inkRows = 8;
    if (cmyk)
        inks.resize(static_cast<std::size_t>(stored.width()) * 4 * inkRows);
    const RowFill fill = [&](int first, QImage& band) {
        if (first != static_cast<int>(d.info.output_scanline) ||
            first + band.height() > static_cast<int>(d.info.output_height))
            return false;
        if (!cmyk) {
            rows.resize(static_cast<std::size_t>(band.height()));
            for (int r = 0; r < band.height(); ++r)
                rows[static_cast<std::size_t>(r)] = band.scanLine(r);
            return readRows(d, rows.data(), band.height());
        }
        // As Qt's reader takes an Adobe CMYK file's inks (stored inverted): each colour times the black.
        for (int at = 0; at < band.height(); at += inkRows) {
            const int count = std::min(inkRows, band.height() - at);
            rows.resize(static_cast<std::size_t>(count));
            for (int r = 0; r < count; ++r)
                rows[static_cast<std::size_t>(r)] =
                    inks.data() + static_cast<std::size_t>(r) * stored.width() * 4;
            if (!readRows(d, rows.data(), count))
                return false;
            for (int r = 0; r < count; ++r) {
                const std::uint8_t* in = rows[static_cast<std::size_t>(r)];
                auto* to = reinterpret_cast<QRgb*>(band.scanLine(at + r));
                for (int x = 0; x < stored.width(); ++x, in += 4) {
                    const int k = in[3];
                    to[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
                }
            }
        }
        return true;
    };
    out.picture = smoothScaledRows(stored, format, fill, fitted(stored, longest, shorter));
    if (out.picture.isNull())
        return std::nullopt;
    if (d.info.output_scanline == d.info.output_height && !finishDecoding(d))
        return std::nullopt;
    if (space.isValid())
        out.picture.setColorSpace(space);
    return out;
}

} // namespace tandro::platform
