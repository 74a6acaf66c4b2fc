#include "platform/image/qt/webp_rows.hpp"

#include <webp/decode.h>

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/read_pages.hpp"

namespace tandro::platform {

namespace {

/// A lossy picture's planes of luma and half-sized chroma (and alpha) as libwebp decodes them, made the
/// pixels libwebp's own conversion to RGB makes of them a row at a time: its "fancy" upsampling of the
/// chroma (each sample 9:3:3:1 of its four nearest) and its fixed-point BT.601. Qt's reader has libwebp
/// make the whole picture so.
struct WebpPlanes {
    const WebPYUVABuffer* planes = nullptr;
    int width = 0, height = 0;

    static int clipped(int v) {
        constexpr int mask = (256 << 6) - 1;
        return (v & ~mask) == 0 ? v >> 6 : v < 0 ? 0 : 255;
    }
    static int high(int v, int coefficient) { return (v * coefficient) >> 8; }
    static QRgb rgbOf(int y, int u, int v, int alpha) {
        const int luma = high(y, 19077);
        return qRgba(clipped(luma + high(v, 26149) - 14234),
                     clipped(luma - high(u, 6419) - high(v, 13320) + 8708),
                     clipped(luma + high(u, 33050) - 17685), alpha);
    }

    /// Row `y` into `out`, premultiplied where there is alpha.
    void row(int y, QRgb* out) const {
        // The chroma row nearest the row, and the one next nearest (the same one at the first and, for an
        // even height, the last row).
        const int rows = (height + 1) / 2;
        int nearRow = 0, farRow = 0;
        if (y % 2 == 1)
            nearRow = (y - 1) / 2, farRow = std::min(nearRow + 1, rows - 1);
        else if (y > 0)
            nearRow = y / 2, farRow = nearRow - 1;
        const std::uint8_t* nearU = planes->u + static_cast<std::ptrdiff_t>(nearRow) * planes->u_stride;
        const std::uint8_t* nearV = planes->v + static_cast<std::ptrdiff_t>(nearRow) * planes->v_stride;
        const std::uint8_t* farU = planes->u + static_cast<std::ptrdiff_t>(farRow) * planes->u_stride;
        const std::uint8_t* farV = planes->v + static_cast<std::ptrdiff_t>(farRow) * planes->v_stride;
        const std::uint8_t* luma = planes->y + static_cast<std::ptrdiff_t>(y) * planes->y_stride;
        const std::uint8_t* alpha =
            planes->a ? planes->a + static_cast<std::ptrdiff_t>(y) * planes->a_stride : nullptr;
        // Both chroma channels at once, u in the low half of the word and v in the high, as libwebp adds
        // them.
        const auto both = [](std::uint8_t u, std::uint8_t v) {
            return std::uint32_t{u} | std::uint32_t{v} << 16;
        };
        const auto put = [&](int x, std::uint32_t uv) {
            const int a = alpha ? alpha[x] : 255;
            const QRgb p =
                rgbOf(luma[x], static_cast<int>(uv & 0xFF), static_cast<int>((uv >> 16) & 0xFF), a);
            out[x] = alpha ? qPremultiply(p) : p;
        };
        std::uint32_t nearLeft = both(nearU[0], nearV[0]), farLeft = both(farU[0], farV[0]);
        put(0, (3 * nearLeft + farLeft + 0x00020002u) >> 2);
        const int pairs = (width - 1) >> 1;
        for (int x = 1; x <= pairs; ++x) {
            const std::uint32_t nearRight = both(nearU[x], nearV[x]), farRight = both(farU[x], farV[x]);
            const std::uint32_t sum = nearLeft + nearRight + farLeft + farRight + 0x00080008u;
            put(2 * x - 1, (((sum + 2 * (nearRight + farLeft)) >> 3) + nearLeft) >> 1);
            put(2 * x, (((sum + 2 * (nearLeft + farRight)) >> 3) + nearRight) >> 1);
            nearLeft = nearRight, farLeft = farRight;
        }
        if (width % 2 == 0)
            put(width - 1, (3 * nearLeft + farLeft + 0x00020002u) >> 2);
    }
};

/// Rows of a picture (or of a plane of it) at their stored size, in pages of their own: those taken are given
/// back as the decoding goes on, so that only the rows not yet scaled are held.
struct Pages {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0, released = 0;

    Pages() = default;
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
    bool yuv = false;
    WebPIDecoder* decoder = nullptr;
    std::size_t given = 0;
    int ready = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;

    Incremental(std::span<const std::uint8_t> bytes, bool inItsOwnProcess, bool planes,
                WebPDecoderConfig& config)
        : file(bytes), apart(inItsOwnProcess), yuv(planes), decoder(WebPIDecode(nullptr, 0, &config)) {}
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
            const bool got = yuv ? WebPIDecGetYUVA(decoder, &last, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr) != nullptr
                                 : WebPIDecGetRGB(decoder, &last, nullptr, nullptr, nullptr) != nullptr;
            if (got)
                ready = last;
            // Apart, the file's pages are the mapped file's: those a few megabytes behind are given back. A
            // lossless stream is read on from where it was, a lossy one's first partition throughout.
            if (apart && !yuv && before > (std::size_t{4} << 20))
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
    // Both kinds come in libwebp's incremental decoding, into rows of their stored size that are the address
    // space's alone: the rows scaled are let go of, a few pages at a time, as they are taken.
    if (config.input.format != 2) {
        // A lossy picture's planes, made RGB a band of rows at a time as Qt's reader has libwebp make them:
        // libwebp's own scaling scales the planes apart, far from the mean of the RGB a whole decode makes.
        const std::size_t chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
        Pages luma(width * height), u(chromaWidth * chromaHeight), v(chromaWidth * chromaHeight),
            clear(alpha ? width * height : 0);
        if (!luma.bytes || !u.bytes || !v.bytes || (alpha && !clear.bytes))
            return std::nullopt;
        config.output.colorspace = alpha ? MODE_YUVA : MODE_YUV;
        config.output.is_external_memory = 1;
        WebPYUVABuffer& planes = config.output.u.YUVA;
        planes.y = luma.bytes, planes.y_stride = stored.width(), planes.y_size = luma.size;
        planes.u = u.bytes, planes.u_stride = static_cast<int>(chromaWidth), planes.u_size = u.size;
        planes.v = v.bytes, planes.v_stride = static_cast<int>(chromaWidth), planes.v_size = v.size;
        planes.a = clear.bytes, planes.a_stride = alpha ? stored.width() : 0, planes.a_size = clear.size;
        Incremental decoding(file, apart, true, config);
        if (!decoding.decoder)
            return std::nullopt;
        const WebpPlanes rows{&planes, stored.width(), stored.height()};
        QImage out = smoothScaledRows(
            stored, format,
            [&](int first, QImage& band) {
                const int end = first + band.height();
                // A row's chroma is of the rows of chroma on either side of it.
                if (!decoding.until(std::min(stored.height(), end + 2)))
                    return false;
                for (int r = 0; r < band.height(); ++r)
                    rows.row(first + r, reinterpret_cast<QRgb*>(band.scanLine(r)));
                const auto done = static_cast<std::size_t>(end);
                luma.release(done * width), clear.release(done * width);
                const std::size_t chromaDone = done / 2 > 0 ? done / 2 - 1 : 0;
                u.release(chromaDone * chromaWidth), v.release(chromaDone * chromaWidth);
                return true;
            },
            target);
        if (out.isNull())
            return std::nullopt;
        return out;
    }
    // A lossless one, made straight BGRA as Qt's reader has libwebp make it (libwebp's own scaling scales
    // straight alpha, a level and more from the mean); libwebp holds its whole picture as it decodes it.
    const std::size_t stride = width * 4;
    Pages rows(stride * height);
    if (!rows.bytes)
        return std::nullopt;
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rows.bytes;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = rows.size;
    Incremental decoding(file, apart, false, config);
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
