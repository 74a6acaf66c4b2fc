#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

// Nothing calls this yet: the screenshot import into Me will.
/// A 64-bit difference hash of an image, to tell near-identical screenshots apart from new ones.
struct ShotHash {
    static constexpr int width = 9;
    static constexpr int height = 8;

    /// A decoded image: 8-bit red, green, blue and alpha (not premultiplied), row by row, top row first.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    /// Draws the image over white into a 9 by 8 gray thumbnail (area-averaged) and hashes it; none when the
    /// image has no pixels or its buffer does not fit its size.
    static std::optional<std::uint64_t> dHash(const Image& image);
    /// The hash of a 9 by 8 gray thumbnail given row by row (exactly 72 bytes): per row, bit 1 where a pixel
    /// is brighter than its right neighbour; row 0 fills bits 63 to 56, column 0 first.
    static std::uint64_t dHash(std::span<const std::uint8_t> gray);
    /// 16 lower-case hexadecimal digits.
    static std::string hex(std::uint64_t hash);
    /// Exactly 16 hexadecimal digits (either case), else none.
    static std::optional<std::uint64_t> parse(std::string_view text);
    /// How many bits differ (0 to 64).
    static int distance(std::uint64_t a, std::uint64_t b);
};

} // namespace tandro
