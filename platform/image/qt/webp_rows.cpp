#include "platform/image/qt/webp_rows.hpp"

#include <QSysInfo>

#include <webp/decode.h>

#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/read_pages.hpp"

namespace tandro::platform {

namespace {

/// Rows of a picture at their stored size, in pages of their own: those taken are given back as the decoding
/// goes on, so that only the rows not yet scaled are held.
struct Pages {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0, released = 0;

    explicit Pages(std::size_t length) : size(length) {
        void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        bytes = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
    }
    ~Pages() {
        if (bytes)
            ::munmap(bytes, size);
    }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    /// The pages wholly before `end` let go of (a megabyte at least at once): read again, they are zeros.
    void release(std::size_t end) {
        static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t upTo = std::min(end, size) / page * page;
        if (bytes && upTo > released && (upTo - released >= (std::size_t{1} << 20) || end >= size)) {
            ::madvise(bytes + released, upTo - released, MADV_DONTNEED);
            released = upTo;
        }
    }
};

/// libwebp's incremental decoding of a file into a buffer of the caller's, given the file a megabyte more at
/// a time until as many rows as are asked for are made.
struct Incremental {
    std::span<const std::uint8_t> file;
    bool apart = false;
    bool lossless = false;
    WebPIDecoder* decoder = nullptr;
    std::size_t given = 0;
    int ready = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;

    Incremental(std::span<const std::uint8_t> bytes, bool inItsOwnProcess, bool ofLossless,
                WebPDecoderConfig& config)
        : file(bytes), apart(inItsOwnProcess), lossless(ofLossless),
          decoder(WebPIDecode(nullptr, 0, &config)) {}
    ~Incremental() {
        if (decoder)
            WebPIDelete(decoder);
    }
    Incremental(const Incremental&) = delete;
    Incremental& operator=(const Incremental&) = delete;

    /// Whether the first `rows` rows are made, as many more given as it takes.
    bool until(int rows) {
        while (ready < rows) {
            if (status != VP8_STATUS_SUSPENDED || given == file.size())
                return false;
            const std::size_t before = given;
            given = std::min(file.size(), given + (std::size_t{1} << 20));
            status = WebPIUpdate(decoder, file.data(), given);
            if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED)
                return false;
            int last = 0;
            if (WebPIDecGetRGB(decoder, &last, nullptr, nullptr, nullptr))
                ready = last;
            // Apart, the file's pages are the mapped file's: those a few megabytes behind are given back. A
            // lossless stream is read on from where it was, a lossy one's first partition throughout.
            if (apart && lossless && before > (std::size_t{4} << 20))
                giveBackPages(file.subspan(0, before - (std::size_t{4} << 20)));
        }
        return true;
    }
};

/// The decoder's own buffer, let go.
struct WebpOutput {
    WebPDecoderConfig config;
    ~WebpOutput() { WebPFreeDecBuffer(&config.output); }
};

} // namespace

bool webpOfOnePicture(std::span<const std::uint8_t> file) {
    WebPBitstreamFeatures features{};
    return file.size() >= 12 && WebPGetFeatures(file.data(), file.size(), &features) == VP8_STATUS_OK &&
           !features.has_animation;
}

std::optional<QImage> webpRows(std::span<const std::uint8_t> file, int longest, bool shorter, bool apart) {
    WebpOutput held;
    WebPDecoderConfig& config = held.config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(file.data(), file.size(), &config.input) != VP8_STATUS_OK ||
        config.input.has_animation)
        return std::nullopt;
    const QSize stored(config.input.width, config.input.height);
    if (stored.isEmpty())
        return std::nullopt;
    const QSize target = fitted(stored, longest, shorter);
    const bool alpha = config.input.has_alpha != 0;
    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const auto width = static_cast<std::size_t>(stored.width()),
               height = static_cast<std::size_t>(stored.height());
    // Made straight BGRA as Qt's reader has libwebp make them, in libwebp's incremental decoding, into rows
    // of their stored size that are the address space's alone: the rows scaled are let go of, a few pages at
    // a time, as they are taken. (libwebp's own scaling scales a lossy picture's planes apart, far from the
    // mean of the RGB a whole decode makes, and straight alpha, a level and more from the mean.) A lossless
    // picture is held whole by libwebp as it decodes it.
    const std::size_t stride = width * 4;
    // In the program, the read limit Qt's reader would hold it to (the mapping takes as much address space).
    if (!apart && stride * height > (std::size_t{inProgramReadLimitMB} << 20))
        return std::nullopt;
    Pages rows(stride * height);
    if (!rows.bytes)
        return std::nullopt;
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rows.bytes;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = rows.size;
    Incremental decoding(file, apart, config.input.format == 2, config);
    if (!decoding.decoder)
        return std::nullopt;
    QImage out = smoothScaledRows(
        stored, format,
        [&](int first, QImage& band) {
            const int end = first + band.height();
            if (!decoding.until(end))
                return false;
            for (int r = 0; r < band.height(); ++r) {
                const std::uint8_t* from = rows.bytes + static_cast<std::size_t>(first + r) * stride;
                // Opaque BGRA bytes are 0xFFRRGGBB words as they are, on a little-endian machine.
                if (!alpha && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
                    std::memcpy(band.scanLine(r), from, stride);
                    continue;
                }
                auto* to = reinterpret_cast<QRgb*>(band.scanLine(r));
                for (int x = 0; x < stored.width(); ++x, from += 4) {
                    const QRgb p = qRgba(from[2], from[1], from[0], from[3]);
                    to[x] = alpha ? qPremultiply(p) : p;
                }
            }
            rows.release(static_cast<std::size_t>(end) * stride);
            return true;
        },
        target);
    if (out.isNull())
        return std::nullopt;
    return out;
}

} // namespace tandro::platform
