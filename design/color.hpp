#pragma once

#include <cstdint>

namespace tandro {

/// An sRGB colour with opacity, every component from 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    /// 8-bit channel k as k / 255, kept to six decimal places (242 gives 0.94902).
    static constexpr double channel(std::uint32_t k) {
        // Round half up on integers so the value is the same at compile time everywhere.
        const std::uint64_t millionths = (std::uint64_t{k} * 2'000'000 + 255) / 510;
        return static_cast<double>(millionths) / 1'000'000.0;
    }

    /// From a #RRGGBB triple written as 0xRRGGBB.
    static constexpr Color hex(std::uint32_t rgb, double opacity = 1) {
        return Color{channel((rgb >> 16) & 0xFF), channel((rgb >> 8) & 0xFF), channel(rgb & 0xFF), opacity};
    }

    /// The #RRGGBB triple back from the components.
    constexpr std::uint32_t rgb() const { return byte(red) << 16 | byte(green) << 8 | byte(blue); }

    bool operator==(const Color&) const = default;

private:
    static constexpr std::uint32_t byte(double component) {
        return static_cast<std::uint32_t>(component * 255 + 0.5);
    }
};

} // namespace tandro
