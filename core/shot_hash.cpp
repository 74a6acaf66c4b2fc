/*
 * Reduces an image to 64 bits by averaging it into a small gray thumbnail and comparing horizontal
 * neighbours, and turns such hashes into text and back. The image overload checks the buffer,
 * blends over white, averages, and hands the thumbnail to the span overload, which alone decides
 * the bit order. Two hashes are then compared by counting the bits that differ.
 */
#include "core/shot_hash.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tandro {
namespace {

// The share of source pixel `i` (of `count`) that falls into output cell `cell` (of `cells`), in source
// pixels.
double overlap(int i, int cell, int count, int cells) {
    // With 12 pixels and 8 cells the scale is 1.5, so cell 1 spans 1.5 to 3.0: pixel 1 contributes
    // 0.5 and pixel 2 contributes 1.
    const double scale = static_cast<double>(count) / cells;
    const double begin = cell * scale;
    const double end = (cell + 1) * scale;
    return std::max(0.0, std::min(end, i + 1.0) - std::max(begin, static_cast<double>(i)));
}

} // namespace

std::optional<std::uint64_t> ShotHash::dHash(const Image& image) {
    // The sign checks come first because a negative size cast to size_t would become a huge
    // number.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return std::nullopt;
    }
    // Gray over a white underlay, so that transparent parts count as white.
    std::vector<double> gray(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (std::size_t p = 0; p < gray.size(); ++p) {
        const std::uint8_t* px = &image.rgba[p * 4];
        const double alpha = px[3] / 255.0;
        const double luma = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
        // At alpha 0 the result is 255 whatever colour the pixel stores.
        gray[p] = luma * alpha + 255.0 * (1.0 - alpha);
    }
    std::vector<std::uint8_t> thumbnail(width * height);
    for (int cy = 0; cy < height; ++cy) {
        const int y0 = static_cast<int>(std::floor(static_cast<double>(cy) * image.height / height));
        // Rounding down at the start and up at the end takes in partly covered pixels, which
        // overlap then weights. An image smaller than the thumbnail works too: several cells read
        // the same pixel.
        const int y1 =
            std::min(image.height, static_cast<int>(std::ceil((cy + 1.0) * image.height / height)));
        for (int cx = 0; cx < width; ++cx) {
            const int x0 = static_cast<int>(std::floor(static_cast<double>(cx) * image.width / width));
            const int x1 =
                std::min(image.width, static_cast<int>(std::ceil((cx + 1.0) * image.width / width)));
            double sum = 0;
            double weight = 0;
            for (int y = y0; y < y1; ++y) {
                const double wy = overlap(y, cy, image.height, height);
                for (int x = x0; x < x1; ++x) {
                    const double w = wy * overlap(x, cx, image.width, width);
                    sum += w * gray[static_cast<std::size_t>(y) * image.width + x];
                    weight += w;
                }
            }
            const double value = weight > 0 ? sum / weight : 255.0;
            thumbnail[cy * width + cx] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return dHash(thumbnail);
}

std::uint64_t ShotHash::dHash(std::span<const std::uint8_t> gray) {
    if (gray.size() != static_cast<std::size_t>(width * height)) {
        throw std::invalid_argument("ShotHash::dHash takes a 9 by 8 thumbnail");
    }
    std::uint64_t hash = 0;
    for (int row = 0; row < height; ++row) {
        std::uint64_t bits = 0;
        for (int c = 0; c < 8; ++c) {
            // Nine columns give eight comparisons, so c + 1 stops at column 8. Equal neighbours
            // give 0, hence a flat image hashes to 0.
            bits = (bits << 1) | (gray[row * width + c] > gray[row * width + c + 1] ? 1u : 0u);
        }
        hash = (hash << 8) | bits;
    }
    return hash;
}

std::string ShotHash::hex(std::uint64_t hash) {
    std::string digits(16, '0');
    static constexpr char alphabet[] = "0123456789abcdef";
    for (int i = 15; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = alphabet[hash & 0xf];
        hash >>= 4;
    }
    return digits;
}

std::optional<std::uint64_t> ShotHash::parse(std::string_view text) {
    if (text.size() != 16) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars reports success after reading only a leading part, so the end check is what
    // rejects text such as a "0x" prefix, where reading stops at the x.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

int ShotHash::distance(std::uint64_t a, std::uint64_t b) {
    return std::popcount(a ^ b);
}

} // namespace tandro
