#include "platform/image/jpeg_layout.hpp"

#include <algorithm>

namespace tandro::platform {

namespace {

std::size_t big16(const std::uint8_t* at) {
    return static_cast<std::size_t>(at[0]) << 8 | at[1];
}

/// libjpeg's largest side.
constexpr std::int64_t mostSide = 65500;

} // namespace

std::optional<std::span<const std::uint8_t>> jpegSegment(std::span<const std::uint8_t> file,
                                                         std::size_t& at) {
    if (at > file.size() || file.size() - at < 2)
        return std::nullopt;
    const std::size_t length = big16(&file[at]);
    if (length < 2 || length > file.size() - at)
        return std::nullopt;
    const auto segment = file.subspan(at + 2, length - 2);
    at += length;
    return segment;
}

std::optional<JpegLayout> jpegLayout(std::span<const std::uint8_t> file) {
    // libjpeg takes the start marker only as the file's first two bytes.
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    std::optional<JpegLayout> layout;
    while (true) {
        // As libjpeg does, bytes before a marker (a stuffed zero among them) are passed over, and fill bytes.
        while (at < file.size() && file[at] != 0xFF)
            ++at;
        while (at < file.size() && file[at] == 0xFF)
            ++at;
        if (at >= file.size())
            return std::nullopt;
        const std::uint8_t marker = file[at++];
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // a stuffed byte, a restart or TEM: no length
        if (marker == 0xD8 || marker == 0xD9)
            return std::nullopt; // a second start, or the end before any scan
        // A segment libjpeg passes over whose length is under its own two bytes (an application's, a comment,
        // a line count) is read past those two bytes alone, as libjpeg does.
        const bool passedOver = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDC;
        if (passedOver && file.size() - at >= 2 && big16(&file[at]) < 2) {
            at += 2;
            continue;
        }
        const auto read = jpegSegment(file, at);
        if (!read)
            return std::nullopt;
        const auto segment = *read;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (layout || segment.size() < 6)
                return std::nullopt;
            const std::int64_t height = big16(&segment[1]), width = big16(&segment[3]);
            const std::size_t count = segment[5];
            if (width <= 0 || height <= 0 || width > mostSide || height > mostSide || count < 1 ||
                count > 10 || segment.size() != 6 + 3 * count)
                return std::nullopt;
            JpegLayout out{width, height, {}, false};
            for (std::size_t c = 0; c < count; ++c) {
                const int h = segment[7 + 3 * c] >> 4, v = segment[7 + 3 * c] & 0x0F;
                if (h < 1 || h > 4 || v < 1 || v > 4)
                    return std::nullopt;
                out.components.push_back({h, v});
            }
            // Only sequential frames (baseline, extended, and extended arithmetic-coded) may come out a row
            // of blocks at a time.
            out.wholeCoefficients = marker != 0xC0 && marker != 0xC1 && marker != 0xC9;
            layout = std::move(out);
            continue;
        }
        if (marker == 0xDA) {
            if (!layout || segment.empty())
                return std::nullopt;
            const std::size_t count = segment[0];
            if (count < 1 || count > 4 || segment.size() != 4 + 2 * count)
                return std::nullopt;
            if (count < layout->components.size())
                layout->wholeCoefficients = true;
            return layout;
        }
    }
}

} // namespace tandro::platform
