#include "TandroVoice/live/live_frames.hpp"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace tandro::voice {

bool LiveImage::valid() const {
    if (width <= 0 || height <= 0 || stride < static_cast<std::size_t>(width) * 4) {
        return false;
    }
    return pixels.size() >=
           stride * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width) * 4;
}

LiveImage LiveFrames::scaled(const LiveImage& image, int width, int height) {
    LiveImage out{width, height, static_cast<std::size_t>(width) * 4, {}};
    out.pixels.assign(out.stride * static_cast<std::size_t>(height), 0);
    const auto span = [](int d, int dst, int src) {
        // The source range [first, last) that destination index d covers.
        const auto first = static_cast<int>(static_cast<std::int64_t>(d) * src / dst);
        const auto last = static_cast<int>((static_cast<std::int64_t>(d + 1) * src + dst - 1) / dst);
        return std::pair{first, std::max(last, first + 1)};
    };
    for (int y = 0; y < height; ++y) {
        const auto [y0, y1] = span(y, height, image.height);
        for (int x = 0; x < width; ++x) {
            const auto [x0, x1] = span(x, width, image.width);
            std::uint64_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* row = image.pixels.data() + image.stride * static_cast<std::size_t>(sy);
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = row + static_cast<std::size_t>(sx) * 4;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const auto count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            std::uint8_t* q = out.pixels.data() + out.stride * static_cast<std::size_t>(y) +
                              static_cast<std::size_t>(x) * 4;
            for (int c = 0; c < 3; ++c) {
                q[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
            q[3] = 0xFF;
        }
    }
    return out;
}

std::vector<std::uint8_t> LiveFrames::thumbnail(const LiveImage& image) {
    if (!image.valid()) {
        return {};
    }
    const LiveImage small = scaled(image, thumbW, thumbH);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(thumbW * thumbH), 0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = small.pixels.data() + i * 4;
        // Rec. 601 luma, in integers.
        out[i] = static_cast<std::uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
    }
    return out;
}

double LiveFrames::thumbDiff(const std::optional<std::vector<std::uint8_t>>& previous,
                             std::span<const std::uint8_t> next) {
    if (!previous || previous->size() != next.size() || next.empty()) {
        return 1.0;
    }
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < next.size(); ++i) {
        sum += static_cast<std::uint64_t>(std::abs(int((*previous)[i]) - int(next[i])));
    }
    return static_cast<double>(sum) / static_cast<double>(next.size()) / 255.0;
}

bool LiveFrames::shouldSend(bool requested, double diff, std::optional<double> sinceLastSent) {
    if (!sinceLastSent || requested) {
        return true;
    }
    return diff >= change && *sinceLastSent >= rt::toSecs(minGap);
}

std::optional<LiveFrames::Jpeg> LiveFrames::jpeg(const LiveImage& image, int longEdge, double quality) {
    if (!image.valid() || longEdge <= 0) {
        return std::nullopt;
    }
    const double r = static_cast<double>(longEdge) / std::max(image.width, image.height);
    const double scale = std::min(r, 1.0);
    const int width = std::max(1, static_cast<int>(std::lround(image.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(image.height * scale)));
    LiveImage resized;
    const LiveImage* source = &image;
    if (r < 1) {
        resized = scaled(image, width, height);
        source = &resized;
    }
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), &tjDestroy);
    if (!handle) {
        return std::nullopt;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    const int failed =
        tjCompress2(handle.get(), source->pixels.data(), source->width, static_cast<int>(source->stride),
                    source->height, TJPF_RGBX, &buffer, &size, TJSAMP_420, q, 0);
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(buffer, &tjFree);
    if (failed != 0 || buffer == nullptr) {
        return std::nullopt;
    }
    return Jpeg{Bytes(buffer, buffer + size), source->width, source->height};
}

std::optional<LiveFrameReason> LiveFramePolicy::consider(std::vector<std::uint8_t> thumb, rt::Instant now) {
    const double diff = LiveFrames::thumbDiff(lastThumb, thumb);
    const bool gapPassed = lastSentAt && now - *lastSentAt >= LiveFrames::minGap;
    std::optional<LiveFrameReason> reason;
    if (requested) {
        reason = LiveFrameReason::request;
    } else if (!lastSentAt) {
        reason = LiveFrameReason::start;
    } else if (diff >= LiveFrames::change && gapPassed) {
        reason = LiveFrameReason::change;
    }
    if (reason) {
        requested = false;
        lastThumb = std::move(thumb);
        lastSentAt = now;
    }
    return reason;
}

} // namespace tandro::voice
