#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tandro::platform {

/// What a TIFF file's first directory says of how its picture is stored, read without decoding it.
struct TiffLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int samples = 1;
    /// The most bits of any sample.
    int bits = 1;
    /// The rows of one strip, or of one tile, and a tile's width (the picture's for strips).
    std::int64_t blockWidth = 0;
    std::int64_t blockRows = 0;
    bool operator==(const TiffLayout&) const = default;
};

/// The layout of `file` when it begins as a TIFF (or BigTIFF) whose first directory gives a size; none for
/// any other bytes. Callable from any thread.
std::optional<TiffLayout> tiffLayout(std::span<const std::uint8_t> file);

/// The bytes of one strip's or tile's samples as libtiff decodes it, at whole bytes a sample.
std::int64_t tiffBlockBytes(const TiffLayout& layout);

} // namespace tandro::platform
