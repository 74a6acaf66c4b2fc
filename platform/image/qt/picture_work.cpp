#include "platform/image/qt/picture_work.hpp"

#include <QColorSpace>
#include <QPainter>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace tandro::platform {

namespace {

/// The weights below count in parts of this.
constexpr std::uint32_t whole = 1u << 15;

/// For each pixel of one side of the scaled picture, the source pixels it takes and their weights (summing
/// to `whole`): the share of its span each covers when the side shrinks, the two nearest by their centres
/// when it grows.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> offset;
    std::vector<std::uint32_t> weights;

    Taps(int from, int to) {
        first.reserve(static_cast<std::size_t>(to));
        count.reserve(static_cast<std::size_t>(to));
        offset.reserve(static_cast<std::size_t>(to));
        for (int d = 0; d < to; ++d) {
            offset.push_back(weights.size());
            if (to < from) {
                // In units where source pixel i spans [i * to, (i + 1) * to), pixel d spans
                // [d * from, (d + 1) * from). Each weight is what the shares so far round to, less what
                // those before it did, so that they add up to a whole.
                const std::int64_t begin = std::int64_t{d} * from;
                const std::int64_t end = begin + from;
                const auto i0 = static_cast<int>(begin / to);
                const auto i1 = static_cast<int>((end + to - 1) / to);
                first.push_back(i0);
                count.push_back(i1 - i0);
                std::int64_t covered = 0;
                std::int64_t given = 0;
                for (int i = i0; i < i1; ++i) {
                    covered +=
                        std::min(end, std::int64_t{i + 1} * to) - std::max(begin, std::int64_t{i} * to);
                    const std::int64_t upTo = (covered * whole + from / 2) / from;
                    weights.push_back(static_cast<std::uint32_t>(upTo - given));
                    given = upTo;
                }
            } else {
                const double centre = (d + 0.5) * from / to - 0.5;
                int i0 = static_cast<int>(std::floor(centre));
                auto share = static_cast<std::uint32_t>(std::lround((centre - i0) * whole));
                if (i0 < 0) {
                    i0 = 0;
                    share = 0;
                } else if (i0 >= from - 1) {
                    i0 = from - 1;
                    share = 0;
                }
                first.push_back(i0);
                count.push_back(share > 0 ? 2 : 1);
                weights.push_back(whole - share);
                if (share > 0)
                    weights.push_back(share);
            }
        }
    }
};

/// Which of a pixel's four channels is alpha, none for an opaque format.
int alphaChannel(QImage::Format format) {
    switch (format) {
    case QImage::Format_ARGB32_Premultiplied:
        // 0xAARRGGBB in the machine's order.
        return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA64_Premultiplied:
        return 3;
    default:
        return -1;
    }
}

/// The format a picture is scaled in: its own when it is one of four channels of 8 or 16 bits, premultiplied
/// or opaque; else the nearest such.
QImage::Format scaledFormat(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX64:
        return image.format();
    default:
        break;
    }
    const QPixelFormat pixel = image.pixelFormat();
    const bool deep = image.depth() > 32 || pixel.redSize() > 8 || pixel.greenSize() > 8 ||
                      pixel.blueSize() > 8 || image.format() == QImage::Format_Grayscale16;
    if (deep)
        return image.hasAlphaChannel() ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBX64;
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

/// A pixel's four channels, summed in one vector, and as they are stored.
using Sums = std::uint32_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(4)));
using Shorts = std::uint16_t __attribute__((vector_size(8)));
template <class Channel> using PixelOf = std::conditional_t<sizeof(Channel) == 1, Bytes, Shorts>;

template <class Channel>
// The form is chosen by a resolver that runs as the program is loaded, before ThreadSanitizer's runtime is
// ready to see the calls it makes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
// SSE4.1 multiplies four 32-bit channels in one instruction, where plain x86-64 takes five.
[[gnu::target_clones("default", "sse4.1", "avx2")]]
#endif
void scaleInto(const QImage& from, QImage& to) {
    const Taps xs(from.width(), to.width());
    const Taps ys(from.height(), to.height());
    const int alpha = alphaChannel(from.format());
    // Between the passes a channel keeps 8 bits below its unit when it has 8 of its own; in 32 bits both
    // passes' sums then hold the largest channel times a whole.
    constexpr std::uint32_t kept = sizeof(Channel) == 1 ? 8 : 0;
    constexpr std::uint32_t down = 15 - kept;
    constexpr std::uint32_t most = std::numeric_limits<Channel>::max();
    // One row of the source's width at a time: the rows a destination row takes, weighted, then each pixel
    // of it from the columns it takes.
    std::vector<Sums> row(static_cast<std::size_t>(from.width()));
    for (int y = 0; y < to.height(); ++y) {
        for (int k = 0; k < ys.count[y]; ++k) {
            const std::uint32_t w = ys.weights[ys.offset[y] + static_cast<std::size_t>(k)];
            const auto* in = reinterpret_cast<const Channel*>(from.constScanLine(ys.first[y] + k));
            if (k == 0)
                for (std::size_t i = 0; i < row.size(); ++i, in += 4)
                    row[i] = w * Sums{in[0], in[1], in[2], in[3]};
            else if (k + 1 < ys.count[y])
                for (std::size_t i = 0; i < row.size(); ++i, in += 4)
                    row[i] += w * Sums{in[0], in[1], in[2], in[3]};
            else // the last row, and the sums brought down to what the columns add
                for (std::size_t i = 0; i < row.size(); ++i, in += 4)
                    row[i] = (row[i] + w * Sums{in[0], in[1], in[2], in[3]} + (1u << (down - 1))) >> down;
        }
        if (ys.count[y] == 1)
            for (auto& sums : row)
                sums = (sums + (1u << (down - 1))) >> down;
        auto* out = reinterpret_cast<Channel*>(to.scanLine(y));
        for (int x = 0; x < to.width(); ++x) {
            Sums sum{0, 0, 0, 0};
            const std::uint32_t* w = &xs.weights[xs.offset[x]];
            const Sums* p = &row[static_cast<std::size_t>(xs.first[x])];
            for (int k = 0; k < xs.count[x]; ++k)
                sum += w[k] * p[k];
            sum = (sum + (1u << (14 + kept))) >> (15 + kept);
            sum = sum > most ? Sums{most, most, most, most} : sum;
            // A premultiplied colour never exceeds its alpha, which rounding alone could make it.
            if (alpha >= 0) {
                const std::uint32_t a = sum[alpha];
                sum = sum > a ? Sums{a, a, a, a} : sum;
            }
            const auto pixel = __builtin_convertvector(sum, PixelOf<Channel>);
            std::memcpy(out + static_cast<std::size_t>(x) * 4, &pixel, sizeof pixel);
        }
    }
}

} // namespace

QImage smoothScaled(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty())
        return {};
    if (size == image.size())
        return image;
    const QImage from = converted(image, scaledFormat(image));
    if (from.isNull())
        return {};
    QImage to(size, from.format());
    if (to.isNull())
        return {};
    if (from.depth() == 64)
        scaleInto<std::uint16_t>(from, to);
    else
        scaleInto<std::uint8_t>(from, to);
    to.setColorSpace(image.colorSpace());
    return to;
}

QImage converted(const QImage& image, QImage::Format format) {
    if (image.isNull() || image.format() == format)
        return image;
    // An indexed picture's colours are chosen from all of its rows at once.
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
        format == QImage::Format_MonoLSB)
        return image.convertToFormat(format);
    QImage out(image.size(), format);
    if (out.isNull())
        return out;
    // Qt splits a conversion into bands of rows for its pool only past 64 KiB of pixels.
    const int rows = std::max(1, 4096 / image.width());
    const auto length = static_cast<std::size_t>(out.bytesPerLine());
    for (int y = 0; y < image.height(); y += rows) {
        const int h = std::min(rows, image.height() - y);
        QImage band(image.constScanLine(y), image.width(), h, image.bytesPerLine(), image.format());
        if (image.colorCount() > 0)
            band.setColorTable(image.colorTable());
        const QImage done = band.convertToFormat(format);
        if (done.isNull())
            return {};
        for (int r = 0; r < h; ++r)
            std::memcpy(out.scanLine(y + r), done.constScanLine(r),
                        std::min(length, static_cast<std::size_t>(done.bytesPerLine())));
    }
    out.setColorSpace(image.colorSpace());
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

void paintInBands(QImage& image, const std::function<void(QPainter&, const QRect&)>& paint) {
    if (image.isNull())
        return;
    // Qt's raster engine hands a paint of more than about a hundred spans to its pool in bands of 64 lines;
    // a device of 16 rows stays below that for anything short of six spans a row.
    constexpr int rows = 16;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < image.height(); y += rows) {
        const int h = std::min(rows, image.height() - y);
        QImage band(bits + y * stride, image.width(), h, stride, image.format());
        band.setDotsPerMeterX(image.dotsPerMeterX());
        band.setDotsPerMeterY(image.dotsPerMeterY());
        QPainter painter(&band);
        painter.translate(0, -y);
        paint(painter, QRect(0, y, image.width(), h));
    }
}

} // namespace tandro::platform
