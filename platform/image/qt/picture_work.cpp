#include "platform/image/qt/picture_work.hpp"

#include <QColorSpace>
#include <QPainter>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tandro::platform {

namespace {

/// What the weights of a side that grows (or keeps its size) add up to.
constexpr std::int32_t growing = 1 << 14;

/// Two neighbouring source pixels (or rows) a scaled one takes, `index` and the next, and their weights: the
/// first in the low half, the second (often none) in the high half, as the processor's paired multiply
/// takes them.
struct Pair {
    int index;
    std::int32_t weights;
};

/// For each pixel of one side of the scaled picture, the source pixels it takes in pairs, and what its
/// weights add up to (`total`). When a side shrinks, each source pixel's weight is the length of the span it
/// shares with the scaled pixel, exactly, counted in a unit that the two sides' lengths divide; when it
/// grows, the two nearest pixels by their centres share it.
struct Taps {
    std::vector<std::size_t> begin; // into `pairs`; one more than the side has pixels
    std::vector<Pair> pairs;
    std::int32_t total = growing;

    Taps(int from, int to) {
        begin.reserve(static_cast<std::size_t>(to) + 1);
        if (to < from) {
            // In units where source pixel i spans [i * unit, (i + 1) * unit), scaled pixel d spans
            // [d * span, (d + 1) * span). A shared length is at most a unit, which the paired multiply takes
            // while the unit is below 2^15; the sums of 8 or 16 bits a channel then stay within 32 bits.
            const int common = std::gcd(from, to);
            const std::int64_t span = from / common;
            const std::int64_t unit = to / common;
            exact = span <= std::numeric_limits<std::uint16_t>::max() && unit < (1 << 15);
            // Else the shares, exact still, are kept apart for the scaling in wide sums.
            if (exact)
                total = static_cast<std::int32_t>(span);
            for (int d = 0; d < to; ++d) {
                const std::int64_t first = std::int64_t{d} * span;
                const std::int64_t end = first + span;
                const auto i0 = static_cast<int>(first / unit);
                const auto i1 = static_cast<int>((end + unit - 1) / unit);
                std::vector<std::int32_t> weights;
                if (!exact)
                    wide.begin.push_back(wide.index.size());
                for (int i = i0; i < i1; ++i) {
                    const std::int64_t shared =
                        std::min(end, std::int64_t{i + 1} * unit) - std::max(first, std::int64_t{i} * unit);
                    if (exact) {
                        weights.push_back(static_cast<std::int32_t>(shared));
                    } else {
                        wide.index.push_back(i);
                        wide.weight.push_back(static_cast<double>(shared) / static_cast<double>(span));
                    }
                }
                if (exact)
                    add(i0, weights);
            }
            if (!exact) {
                wide.begin.push_back(wide.index.size());
                return;
            }
        } else {
            for (int d = 0; d < to; ++d) {
                const double centre = (d + 0.5) * from / to - 0.5;
                int i0 = static_cast<int>(std::floor(centre));
                auto share = static_cast<std::int32_t>(std::lround((centre - i0) * growing));
                if (i0 < 0) {
                    i0 = 0;
                    share = 0;
                } else if (i0 >= from - 1) {
                    i0 = from - 1;
                    share = 0;
                }
                add(i0, {growing - share, share});
            }
        }
        begin.push_back(pairs.size());
        single = pairs.size() == static_cast<std::size_t>(to);
    }

    /// Whether each pixel takes one pair, the pair of pixel d then `pairs[d]`.
    bool single = false;
    /// Whether the weights are the pairs' (else `wide`'s alone): a shrinking side whose lengths in the common
    /// unit pass what the paired multiply and its 32-bit sums take has its shares as fractions instead.
    bool exact = true;
    struct Wide {
        std::vector<std::size_t> begin; // into `index` and `weight`; one more than the side has pixels
        std::vector<int> index;
        std::vector<double> weight;
    } wide;

    /// Each pixel's source pixels and their shares, fractions of one, whichever way the weights are kept.
    Wide fractions() const {
        if (!exact)
            return wide;
        Wide out;
        const auto whole = static_cast<double>(total);
        for (std::size_t d = 0; d + 1 < begin.size(); ++d) {
            out.begin.push_back(out.index.size());
            for (std::size_t p = begin[d]; p < begin[d + 1]; ++p) {
                out.index.push_back(pairs[p].index);
                out.weight.push_back((pairs[p].weights & 0xFFFF) / whole);
                if (const std::int32_t second = pairs[p].weights >> 16) {
                    out.index.push_back(pairs[p].index + 1);
                    out.weight.push_back(second / whole);
                }
            }
        }
        out.begin.push_back(out.index.size());
        return out;
    }

private:
    void add(int first, const std::vector<std::int32_t>& weights) {
        begin.push_back(pairs.size());
        for (std::size_t k = 0; k < weights.size(); k += 2) {
            const std::int32_t second = k + 1 < weights.size() ? weights[k + 1] : 0;
            pairs.push_back({first + static_cast<int>(k), weights[k] | (second << 16)});
        }
    }
};

std::int32_t low(std::int32_t weights) {
    return weights & 0xFFFF;
}

std::int32_t high(std::int32_t weights) {
    return weights >> 16;
}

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

/// The format a picture is scaled in: its own when it is grey of 8 bits or one of four channels of 8 or 16
/// bits, premultiplied or opaque; else the nearest such.
QImage::Format scaledFormat(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_Grayscale8:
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

/// 16 bits a channel, straight, premultiplied: Qt 6.4's own conversion multiplies the alpha by itself too.
QImage premultiplied64(const QImage& image) {
    QImage out(image.size(), QImage::Format_RGBA64_Premultiplied);
    if (out.isNull())
        return out;
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint16_t*>(image.constScanLine(y));
        auto* to = reinterpret_cast<std::uint16_t*>(out.scanLine(y));
        for (int x = 0; x < image.width() * 4; x += 4) {
            const std::uint32_t a = in[x + 3];
            for (int c = 0; c < 3; ++c)
                to[x + c] = static_cast<std::uint16_t>((in[x + c] * a + 32767) / 65535);
            to[x + 3] = static_cast<std::uint16_t>(a);
        }
    }
    out.setColorSpace(image.colorSpace());
    return out;
}

/// Between the passes of 8 bits a channel, each channel is kept in 16 bits as its sum down times `unit` over
/// the weights' total: the sum itself, exact, where the total is at most this; else with 7 bits below the
/// channel's unit.
constexpr std::int32_t rawUnits = 1 << 7;

std::int32_t unitOf(const Taps& ys) {
    return std::min(ys.total, rawUnits);
}

/// The rows of the picture being scaled, in the format it is scaled in: the picture itself, or a window of a
/// few of its rows that `fill` makes as the scaling comes to them, so that the whole picture is never held in
/// that format.
class Source {
public:
    explicit Source(const QImage& image) : whole_(&image), size_(image.size()), format_(image.format()) {}
    Source(QSize size, QImage::Format format, const RowFill& fill, int most)
        : size_(size), format_(format), fill_(&fill), capacity_(std::min(size.height(), most)) {}

    int width() const { return size_.width(); }
    int height() const { return size_.height(); }
    QImage::Format format() const { return format_; }
    int depth() const { return QImage::toPixelFormat(format_).bitsPerPixel(); }
    bool failed() const { return failed_; }

    /// Rows `first` to `last` held, for `row` to give until the next call; the rows asked for never go back.
    void hold(int first, int last) {
        if (whole_ || failed_ || last < base_ + held_)
            return;
        if (window_.isNull()) {
            window_ = QImage(size_.width(), capacity_, format_);
            if (window_.isNull()) {
                failed_ = true;
                return;
            }
        }
        // The rows still wanted move to the top, and the rest of the window is filled from the next on.
        const int keep = std::clamp(base_ + held_ - first, 0, held_);
        const auto length = static_cast<std::size_t>(window_.bytesPerLine());
        if (keep > 0 && first > base_)
            std::memmove(window_.scanLine(0), window_.scanLine(first - base_),
                         length * static_cast<std::size_t>(keep));
        const int next = keep > 0 ? base_ + held_ : first;
        base_ = next - keep;
        const int count = std::min(capacity_ - keep, size_.height() - next);
        QImage band(window_.scanLine(keep), size_.width(), count, window_.bytesPerLine(), format_);
        if (count < last - next + 1 || !(*fill_)(next, band)) {
            failed_ = true;
            return;
        }
        held_ = keep + count;
    }
    const uchar* row(int y) const {
        if (whole_)
            return whole_->constScanLine(y);
        // Nothing held (the first band could not be made): a blank row, the read failing all the same.
        if (held_ <= 0) {
            if (blank_.empty())
                blank_.assign(static_cast<std::size_t>(size_.width()) * 8 + 64, 0);
            return blank_.data();
        }
        return window_.constScanLine(std::clamp(y - base_, 0, held_ - 1));
    }

private:
    const QImage* whole_ = nullptr;
    QSize size_;
    QImage::Format format_;
    const RowFill* fill_ = nullptr;
    int capacity_ = 0;
    QImage window_;
    mutable std::vector<uchar> blank_;
    int base_ = 0;
    int held_ = 0;
    bool failed_ = false;
};

/// The source rows a scaled row takes, two for each pair (the second the first again past the last row), and
/// each pair's weights.
struct Rows {
    std::vector<const uchar*> rows;
    std::vector<std::int32_t> weights;
    float down = 1;
    bool raw = true;

    void take(Source& image, const Taps& ys, int y) {
        rows.clear();
        weights.clear();
        const int last = image.height() - 1;
        image.hold(ys.pairs[ys.begin[y]].index, std::min(ys.pairs[ys.begin[y + 1] - 1].index + 1, last));
        for (std::size_t p = ys.begin[y]; p < ys.begin[y + 1]; ++p) {
            const Pair pair = ys.pairs[p];
            rows.push_back(image.row(pair.index));
            rows.push_back(image.row(std::min(pair.index + 1, last)));
            weights.push_back(pair.weights);
        }
        raw = ys.total <= rawUnits;
        down = static_cast<float>(unitOf(ys)) / static_cast<float>(ys.total);
    }
};

using Floats = float __attribute__((vector_size(16)));

/// A picture of four channels of `Channel` (16 bits), each channel in floats between the passes: where the
/// processor has no paired multiply.
template <class Channel> void scaleFloats(Source& from, QImage& to, const Taps& xs, const Taps& ys) {
    const int alpha = alphaChannel(from.format());
    constexpr float most = std::numeric_limits<Channel>::max();
    const float down = 1.0f / static_cast<float>(ys.total);
    const float across = 1.0f / static_cast<float>(xs.total);
    // One padding pixel: a pair's second pixel may lie past the last, with no weight.
    std::vector<Floats> row(static_cast<std::size_t>(from.width()) + 1, Floats{0, 0, 0, 0});
    Rows in;
    for (int y = 0; y < to.height(); ++y) {
        in.take(from, ys, y);
        for (std::size_t i = 0; i + 1 < row.size(); ++i) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (std::size_t p = 0; p < in.weights.size(); ++p) {
                const auto* a = reinterpret_cast<const Channel*>(in.rows[2 * p]) + i * 4;
                const auto* b = reinterpret_cast<const Channel*>(in.rows[2 * p + 1]) + i * 4;
                for (int c = 0; c < 4; ++c)
                    sum[c] += static_cast<std::uint32_t>(low(in.weights[p])) * a[c] +
                              static_cast<std::uint32_t>(high(in.weights[p])) * b[c];
            }
            row[i] = Floats{static_cast<float>(sum[0]), static_cast<float>(sum[1]),
                            static_cast<float>(sum[2]), static_cast<float>(sum[3])} *
                     down;
        }
        auto* out = reinterpret_cast<Channel*>(to.scanLine(y));
        for (int x = 0; x < to.width(); ++x) {
            Floats sum{0, 0, 0, 0};
            for (std::size_t p = xs.begin[x]; p < xs.begin[x + 1]; ++p) {
                const Pair pair = xs.pairs[p];
                sum += static_cast<float>(low(pair.weights)) * row[static_cast<std::size_t>(pair.index)] +
                       static_cast<float>(high(pair.weights)) * row[static_cast<std::size_t>(pair.index) + 1];
            }
            sum *= across;
            float channel[4];
            for (int c = 0; c < 4; ++c)
                channel[c] = std::clamp(std::floor(sum[c] + 0.5f), 0.0f, most);
            // A premultiplied colour never exceeds its alpha, which rounding alone could make it.
            if (alpha >= 0)
                for (int c = 0; c < 4; ++c)
                    channel[c] = std::min(channel[c], channel[alpha]);
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = static_cast<Channel>(channel[c]);
        }
    }
}

/// One scaled row's sums down the source rows it takes, bytes `from` to `end` of each, in `unitOf` units.
void sumDown(const Rows& in, std::size_t from, std::size_t end, std::int16_t* out) {
    for (std::size_t i = from; i < end; ++i) {
        std::int32_t sum = 0;
        for (std::size_t p = 0; p < in.weights.size(); ++p)
            sum += low(in.weights[p]) * in.rows[2 * p][i] + high(in.weights[p]) * in.rows[2 * p + 1][i];
        out[i] = static_cast<std::int16_t>(in.raw ? sum : std::lrint(static_cast<float>(sum) * in.down));
    }
}

/// Scaled pixels `from` to `end` of a row, of `channels` bytes each, from the row summed down.
void sumAcross(const std::int16_t* row, const Taps& xs, std::int32_t unit, int channels, int from, int end,
               int alpha, uchar* out) {
    const float across = 1.0f / (static_cast<float>(xs.total) * static_cast<float>(unit));
    for (int x = from; x < end; ++x) {
        std::int32_t sum[4] = {0, 0, 0, 0};
        for (std::size_t p = xs.begin[x]; p < xs.begin[x + 1]; ++p) {
            const Pair pair = xs.pairs[p];
            const std::int16_t* a = row + static_cast<std::ptrdiff_t>(pair.index) * channels;
            for (int c = 0; c < channels; ++c)
                sum[c] += low(pair.weights) * a[c] + high(pair.weights) * a[c + channels];
        }
        uchar* pixel = out + static_cast<std::ptrdiff_t>(x) * channels;
        for (int c = 0; c < channels; ++c)
            pixel[c] =
                static_cast<uchar>(std::clamp<long>(std::lrint(static_cast<float>(sum[c]) * across), 0, 255));
        if (alpha >= 0)
            for (int c = 0; c < channels; ++c)
                pixel[c] = std::min(pixel[c], pixel[alpha]);
    }
}

#if defined(__SSE2__)

/// `sumDown` 16 bytes at a time: each pair of rows' bytes interleaved, widened and multiplied by their
/// weights in one instruction; the sums stay in registers over the rows.
template <bool raw> std::size_t sumDownVectors(const Rows& in, std::size_t bytes, std::int16_t* out) {
    const __m128 down = _mm_set1_ps(in.down);
    const __m128i zero = _mm_setzero_si128();
    const std::size_t pairs = in.weights.size();
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m128i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
        for (std::size_t p = 0; p < pairs; ++p) {
            const __m128i w = _mm_set1_epi32(in.weights[p]);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.rows[2 * p] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.rows[2 * p + 1] + i));
            const __m128i lo = _mm_unpacklo_epi8(a, b);
            const __m128i hi = _mm_unpackhi_epi8(a, b);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        const auto scaled = [&](__m128i s) {
            return raw ? s : _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(s), down));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(scaled(s0), scaled(s1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_packs_epi32(scaled(s2), scaled(s3)));
    }
    return i;
}

/// `sumAcross` for four channels, four pixels at a time: a pair's two pixels' channels interleaved and
/// multiplied by their weights in one instruction.
template <bool single>
int sumAcrossVectors(const std::int16_t* row, const Taps& xs, std::int32_t unit, int width, int alpha,
                     uchar* out) {
    const __m128 across = _mm_set1_ps(1.0f / (static_cast<float>(xs.total) * static_cast<float>(unit)));
    const auto times = [&](const Pair& pair) {
        const __m128i two = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(pair.index) * 4));
        return _mm_madd_epi16(_mm_unpacklo_epi16(two, _mm_srli_si128(two, 8)), _mm_set1_epi32(pair.weights));
    };
    const auto pixel = [&](int x) {
        __m128i sum = _mm_setzero_si128();
        if constexpr (single)
            sum = times(xs.pairs[static_cast<std::size_t>(x)]);
        else
            for (std::size_t p = xs.begin[x]; p < xs.begin[x + 1]; ++p)
                sum = _mm_add_epi32(sum, times(xs.pairs[p]));
        return _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), across));
    };
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i p01 = _mm_packs_epi32(pixel(x), pixel(x + 1));
        const __m128i p23 = _mm_packs_epi32(pixel(x + 2), pixel(x + 3));
        __m128i bytes = _mm_packus_epi16(p01, p23);
        if (alpha >= 0) {
            // A premultiplied colour never exceeds its alpha (the fourth byte here).
            __m128i a = _mm_srli_epi32(bytes, 24);
            a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
            a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
            bytes = _mm_min_epu8(bytes, a);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<std::ptrdiff_t>(x) * 4), bytes);
    }
    return x;
}

/// `sumAcross` for one channel, four pixels at a time.
int sumAcrossGrey(const std::int16_t* row, const Taps& xs, std::int32_t unit, int width, uchar* out) {
    const __m128 across = _mm_set1_ps(1.0f / (static_cast<float>(xs.total) * static_cast<float>(unit)));
    const auto pixel = [&](int x) {
        std::int32_t sum = 0;
        for (std::size_t p = xs.begin[x]; p < xs.begin[x + 1]; ++p) {
            const Pair pair = xs.pairs[p];
            sum += low(pair.weights) * row[pair.index] + high(pair.weights) * row[pair.index + 1];
        }
        return sum;
    };
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i sums = _mm_setr_epi32(pixel(x), pixel(x + 1), pixel(x + 2), pixel(x + 3));
        const __m128i grey = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sums), across));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(grey, grey), grey);
        const auto four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
        std::memcpy(out + x, &four, sizeof four);
    }
    return x;
}

/// Pictures of 16 bits a channel take the same paired multiply once half the range is taken from each
/// channel, which makes it a signed 16-bit number; between the passes it keeps no bits below its unit.
const __m128i half16 = _mm_set1_epi16(static_cast<short>(0x8000));

/// One scaled row's sums down of 16-bit channels, less half their range, `channels` of them.
void sumDownDeep(const Rows& in, float total, std::size_t channels, std::int16_t* out) {
    const __m128 down = _mm_set1_ps(1.0f / total);
    const std::size_t pairs = in.weights.size();
    std::size_t i = 0;
    for (; i + 8 <= channels; i += 8) {
        __m128i s0 = _mm_setzero_si128(), s1 = _mm_setzero_si128();
        for (std::size_t p = 0; p < pairs; ++p) {
            const __m128i w = _mm_set1_epi32(in.weights[p]);
            const __m128i a = _mm_xor_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.rows[2 * p] + 2 * i)), half16);
            const __m128i b = _mm_xor_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.rows[2 * p + 1] + 2 * i)), half16);
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
        }
        const auto scaled = [&](__m128i s) { return _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(s), down)); };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(scaled(s0), scaled(s1)));
    }
    for (; i < channels; ++i) {
        std::int32_t sum = 0;
        for (std::size_t p = 0; p < pairs; ++p) {
            const auto* a = reinterpret_cast<const std::uint16_t*>(in.rows[2 * p]);
            const auto* b = reinterpret_cast<const std::uint16_t*>(in.rows[2 * p + 1]);
            sum += low(in.weights[p]) * (a[i] - 32768) + high(in.weights[p]) * (b[i] - 32768);
        }
        out[i] = static_cast<std::int16_t>(
            std::clamp<long>(std::lrint(static_cast<float>(sum) / total), -32768, 32767));
    }
}

/// The scaled row of 16-bit channels from the row summed down, two pixels at a time.
void sumAcrossDeep(const std::int16_t* row, const Taps& xs, int width, int alpha, std::uint16_t* out) {
    const __m128 across = _mm_set1_ps(1.0f / static_cast<float>(xs.total));
    const auto pixel = [&](int x) {
        __m128i sum = _mm_setzero_si128();
        for (std::size_t p = xs.begin[x]; p < xs.begin[x + 1]; ++p) {
            const Pair pair = xs.pairs[p];
            const __m128i two = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(pair.index) * 4));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(two, _mm_srli_si128(two, 8)),
                                                    _mm_set1_epi32(pair.weights)));
        }
        return _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), across));
    };
    const auto store = [&](__m128i two, int x, std::size_t bytes) {
        if (alpha == 3) {
            // A premultiplied colour never exceeds its alpha; less half the range, the order is the same.
            two = _mm_min_epi16(two, _mm_shufflehi_epi16(_mm_shufflelo_epi16(two, 0xFF), 0xFF));
        }
        two = _mm_xor_si128(two, half16);
        std::memcpy(out + static_cast<std::ptrdiff_t>(x) * 4, &two, bytes);
    };
    int x = 0;
    for (; x + 2 <= width; x += 2)
        store(_mm_packs_epi32(pixel(x), pixel(x + 1)), x, 16);
    if (x < width) {
        const __m128i one = pixel(x);
        store(_mm_packs_epi32(one, one), x, 8);
    }
}

/// A picture of four channels of 16 bits each.
void scaleDeep(Source& from, QImage& to, const Taps& xs, const Taps& ys) {
    const int alpha = alphaChannel(from.format());
    const std::size_t channels = static_cast<std::size_t>(from.width()) * 4;
    // One padding pixel: a pair's second pixel may lie past the last, with no weight.
    std::vector<std::int16_t> row(channels + 8, 0);
    Rows in;
    for (int y = 0; y < to.height(); ++y) {
        in.take(from, ys, y);
        sumDownDeep(in, static_cast<float>(ys.total), channels, row.data());
        sumAcrossDeep(row.data(), xs, to.width(), alpha, reinterpret_cast<std::uint16_t*>(to.scanLine(y)));
    }
}

#endif

/// A picture of 8 bits a channel, `channels` of them (one or four): each channel summed down in 16 bits,
/// then across.
void scaleBytes(Source& from, QImage& to, const Taps& xs, const Taps& ys, int channels) {
    const int alpha = alphaChannel(from.format());
    const std::size_t bytes = static_cast<std::size_t>(from.width()) * static_cast<std::size_t>(channels);
    // One padding pixel and the vector's overrun: a pair's second pixel may lie past the last, with no
    // weight.
    std::vector<std::int16_t> row(bytes + 8, 0);
    const std::int32_t unit = unitOf(ys);
    Rows in;
    for (int y = 0; y < to.height(); ++y) {
        in.take(from, ys, y);
        std::size_t done = 0;
#if defined(__SSE2__)
        done = in.raw ? sumDownVectors<true>(in, bytes, row.data())
                      : sumDownVectors<false>(in, bytes, row.data());
#endif
        sumDown(in, done, bytes, row.data());
        uchar* out = to.scanLine(y);
        int x = 0;
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        x = channels == 4
                ? (xs.single ? sumAcrossVectors<true>(row.data(), xs, unit, to.width(), alpha, out)
                             : sumAcrossVectors<false>(row.data(), xs, unit, to.width(), alpha, out))
                : sumAcrossGrey(row.data(), xs, unit, to.width(), out);
#endif
        sumAcross(row.data(), xs, unit, channels, x, to.width(), alpha, out);
    }
}

/// A picture of `channels` channels of `Channel` (one or four), for a side whose exact weights pass what the
/// paired multiply takes. Every source pixel that a scaled one covers whole has the same share, so those are
/// summed plainly, in integers, and only the two at the ends of its span are weighed, in double precision;
/// each source row is taken across first, to the scaled width, then down.
template <class Channel>
void scaleWide(Source& from, QImage& to, const Taps& xTaps, const Taps& yTaps, int channels) {
    const int alpha = alphaChannel(from.format());
    const Taps::Wide xs = xTaps.fractions();
    const Taps::Wide ys = yTaps.fractions();
    constexpr double most = std::numeric_limits<Channel>::max();
    const auto across = static_cast<std::size_t>(to.width()) * static_cast<std::size_t>(channels);
    std::vector<double> row(across), sum(across);
    // One source row at the scaled width.
    const auto takeAcross = [&](int y) {
        const auto* in = reinterpret_cast<const Channel*>(from.row(y));
        for (int x = 0; x < to.width(); ++x) {
            const std::size_t left = xs.begin[static_cast<std::size_t>(x)];
            const std::size_t right = xs.begin[static_cast<std::size_t>(x) + 1];
            const auto at = [&](std::size_t p) {
                return in + static_cast<std::size_t>(xs.index[p]) * static_cast<std::size_t>(channels);
            };
            double* out = row.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
            std::uint64_t between[4] = {0, 0, 0, 0};
            if (right - left > 2) {
                const Channel* p = at(left + 1);
                const Channel* end = at(right - 1);
#if defined(__SSE2__)
                if constexpr (sizeof(Channel) == 1) {
                    if (channels == 4) {
                        // Four pixels at a time in two sums of 16 bits, the first two and the last two,
                        // added to 32 bits every 256 steps (255 times 256 stays within 16 bits).
                        const __m128i zero = _mm_setzero_si128();
                        while (end - p >= 16) {
                            __m128i first = zero, second = zero;
                            for (int k = 0; k < 256 && end - p >= 16; ++k, p += 16) {
                                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                                first = _mm_add_epi16(first, _mm_unpacklo_epi8(bytes, zero));
                                second = _mm_add_epi16(second, _mm_unpackhi_epi8(bytes, zero));
                            }
                            const __m128i sums =
                                _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(first, zero),
                                                            _mm_unpackhi_epi16(first, zero)),
                                              _mm_add_epi32(_mm_unpacklo_epi16(second, zero),
                                                            _mm_unpackhi_epi16(second, zero)));
                            std::uint32_t four[4];
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(four), sums);
                            for (int c = 0; c < 4; ++c)
                                between[c] += four[c];
                        }
                    }
                } else if (channels == 4) {
                    // Two pixels of 16 bits a channel at a time, in two sums of 32 bits added up every 65,536
                    // steps.
                    const __m128i zero = _mm_setzero_si128();
                    while (end - p >= 8) {
                        __m128i first = zero, second = zero;
                        for (int k = 0; k < 65536 && end - p >= 8; ++k, p += 8) {
                            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                            first = _mm_add_epi32(first, _mm_unpacklo_epi16(two, zero));
                            second = _mm_add_epi32(second, _mm_unpackhi_epi16(two, zero));
                        }
                        std::uint32_t four[8];
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(four), first);
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(four + 4), second);
                        for (int c = 0; c < 4; ++c)
                            between[c] += std::uint64_t{four[c]} + four[c + 4];
                    }
                }
#endif
                if (channels == 4) {
                    for (; p < end; p += 4)
                        for (int c = 0; c < 4; ++c)
                            between[c] += p[c];
                } else {
                    for (; p < end; ++p)
                        between[0] += *p;
                }
            }
            const double share = right - left > 2 ? xs.weight[left + 1] : 0.0;
            for (int c = 0; c < channels; ++c) {
                double v = xs.weight[left] * at(left)[c] + share * static_cast<double>(between[c]);
                if (right - left > 1)
                    v += xs.weight[right - 1] * at(right - 1)[c];
                out[c] = v;
            }
        }
    };
    for (int y = 0; y < to.height(); ++y) {
        std::fill(sum.begin(), sum.end(), 0.0);
        from.hold(ys.index[ys.begin[static_cast<std::size_t>(y)]],
                  ys.index[ys.begin[static_cast<std::size_t>(y) + 1] - 1]);
        for (std::size_t p = ys.begin[static_cast<std::size_t>(y)];
             p < ys.begin[static_cast<std::size_t>(y) + 1]; ++p) {
            takeAcross(ys.index[p]);
            const double weight = ys.weight[p];
            for (std::size_t i = 0; i < across; ++i)
                sum[i] += weight * row[i];
        }
        auto* out = reinterpret_cast<Channel*>(to.scanLine(y));
        for (int x = 0; x < to.width(); ++x) {
            Channel* pixel = out + static_cast<std::ptrdiff_t>(x) * channels;
            const double* value =
                sum.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
            for (int c = 0; c < channels; ++c)
                pixel[c] = static_cast<Channel>(std::clamp(std::floor(value[c] + 0.5), 0.0, most));
            // A premultiplied colour never exceeds its alpha, which rounding alone could make it.
            if (alpha >= 0)
                for (int c = 0; c < channels; ++c)
                    pixel[c] = std::min(pixel[c], pixel[alpha]);
        }
    }
}

} // namespace

namespace {

/// The picture of `from`'s rows scaled to `to`'s size, in their one format.
bool scaleInto(Source& from, QImage& to) {
    const Taps xs(from.width(), to.width());
    const Taps ys(from.height(), to.height());
    if (!xs.exact || !ys.exact) {
        if (from.depth() == 64)
            scaleWide<std::uint16_t>(from, to, xs, ys, 4);
        else
            scaleWide<std::uint8_t>(from, to, xs, ys, from.depth() / 8);
    } else if (from.depth() == 64)
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        scaleDeep(from, to, xs, ys);
#else
        scaleFloats<std::uint16_t>(from, to, xs, ys);
#endif
    else
        scaleBytes(from, to, xs, ys, from.depth() / 8);
    return !from.failed();
}

} // namespace

QImage smoothScaled(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty())
        return {};
    if (size == image.size())
        return image;
    const QImage::Format format =
        image.format() == QImage::Format_RGBA64 ? QImage::Format_RGBA64_Premultiplied : scaledFormat(image);
    if (format == image.format()) {
        QImage to(size, format);
        if (to.isNull())
            return {};
        Source from(image);
        scaleInto(from, to);
        to.setColorSpace(image.colorSpace());
        return to;
    }
    // Another format is made a band of rows at a time as the scaling takes them, never the whole picture.
    // Converted a few rows at a time, so that the conversion's own copy stays small beside the window.
    const RowFill fill = [&](int first, QImage& band) {
        constexpr int step = 8;
        for (int at = 0; at < band.height(); at += step) {
            const int h = std::min(step, band.height() - at);
            QImage part(image.constScanLine(first + at), image.width(), h, image.bytesPerLine(),
                        image.format());
            if (image.colorCount() > 0)
                part.setColorTable(image.colorTable());
            part.setColorSpace(image.colorSpace());
            const QImage done = image.format() == QImage::Format_RGBA64 ? premultiplied64(part)
                                                                        : part.convertToFormat(format);
            if (done.isNull())
                return false;
            const auto length = std::min(static_cast<std::size_t>(band.bytesPerLine()),
                                         static_cast<std::size_t>(done.bytesPerLine()));
            for (int r = 0; r < h; ++r)
                std::memcpy(band.scanLine(at + r), done.constScanLine(r), length);
        }
        return true;
    };
    QImage out = smoothScaledRows(image.size(), format, fill, size);
    out.setColorSpace(image.colorSpace());
    return out;
}

QImage smoothScaledRows(QSize size, QImage::Format format, const RowFill& fill, QSize target) {
    if (size.isEmpty() || target.isEmpty())
        return {};
    QImage to(target, format);
    if (to.isNull())
        return {};
    if (target == size) {
        for (int y = 0; y < size.height(); y += 32) {
            QImage band(to.scanLine(y), size.width(), std::min(32, size.height() - y), to.bytesPerLine(),
                        format);
            if (!fill(y, band))
                return {};
        }
        return to;
    }
    Source from(size, format, fill, smoothScaledWindow(size.height(), target.height()));
    if (!scaleInto(from, to))
        return {};
    return to;
}

int smoothScaledBytes(QImage::Format format) {
    if (format == QImage::Format_Invalid)
        return 4;
    QImage one(1, 1, format);
    if (format == QImage::Format_RGBA64)
        return 8;
    return QImage::toPixelFormat(scaledFormat(one)).bitsPerPixel() / 8;
}

int smoothScaledWindow(int from, int to) {
    // The most source rows one scaled row takes, and a band besides that the rows are made in.
    constexpr int band = 32;
    return std::min(from, (from + std::max(1, to) - 1) / std::max(1, to) + 2 + band);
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
        // A conversion to grey weighs the channels by the picture's own colour space.
        band.setColorSpace(image.colorSpace());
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
