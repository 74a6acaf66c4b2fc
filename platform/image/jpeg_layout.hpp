#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandro::platform {

/// What a JPEG's markers say up to its first scan: its frame and how its picture comes, told before any of it
/// is decoded.
struct JpegLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// Each component's sampling factors, 1 to 4 each way.
    struct Component {
        int horizontal = 1;
        int vertical = 1;
        bool operator==(const Component&) const = default;
    };
    std::vector<Component> components;
    /// Whether the reader holds the coefficients of the whole picture before any row comes out: a
    /// progressive, lossless or hierarchical frame, or a first scan with fewer components than the frame.
    bool wholeCoefficients = false;
    bool operator==(const JpegLayout&) const = default;
};

/// The segment of the JPEG marker whose length stands at `at` in `file`, its two bytes of length left out,
/// `at` moved past it; none (and `at` as it was) when its length is no segment's or runs past the file.
std::optional<std::span<const std::uint8_t>> jpegSegment(std::span<const std::uint8_t> file, std::size_t& at);

/// The layout of `file` when it begins as a JPEG whose markers libjpeg would read up to a first scan; none
/// for any other bytes. Nothing past the first scan's header is looked at. Callable from any thread.
std::optional<JpegLayout> jpegLayout(std::span<const std::uint8_t> file);

} // namespace tandro::platform
