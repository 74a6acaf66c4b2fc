#pragma once
// The message a picture's reading process sends back: a header of 40 bytes and the picture's pixels, nothing
// before or after.
//
//     "TPIC"  2 (version)  alpha (0 opaque, 1 with alpha)  pixels (1: they follow; 0: what the file is,
//     alone)  0 width (u32, little-endian)  height (u32)                      the picture's; 0 0 without
//     pixels stored width  stored height  shown width  shown height (u32)  the file's, as stored and as
//     turned kind: 8 bytes, lowercase letters and digits, the rest zeros   "jpeg", "png", "heic", "tiff"...
//     width × height words of 0xAARRGGBB in the machine's order (premultiplied with alpha; 0xFF with none)

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tandro::platform {

struct PictureHeader {
    int width = 0;
    int height = 0;
    bool alpha = false;
    /// Whether pixels follow: without, the message tells only what the file is.
    bool pixels = true;
    int storedWidth = 0;
    int storedHeight = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    std::string kind;
    bool operator==(const PictureHeader&) const = default;
};

inline constexpr std::size_t pictureHeaderBytes = 40;
inline constexpr std::size_t pictureKindBytes = 8;

/// The header for a picture of `header`'s size and kind (a kind of more than eight bytes is cut).
std::array<std::uint8_t, pictureHeaderBytes> pictureHeaderOf(const PictureHeader& header);

/// The header the bytes begin with, of a picture whose pixels take at most `mostBytes`; none when they are
/// no such header.
std::optional<PictureHeader> pictureHeader(std::span<const std::uint8_t> bytes, std::int64_t mostBytes);

/// The bytes of the pixels that follow `header`.
std::int64_t picturePixelBytes(const PictureHeader& header);

/// A whole message: its header, and exactly its pixels after it.
struct PictureMessage {
    PictureHeader header;
    std::span<const std::uint8_t> pixels;
};

/// The message the bytes are, whole; none when they are not one (cut short, or followed by anything).
std::optional<PictureMessage> pictureMessage(std::span<const std::uint8_t> bytes, std::int64_t mostBytes);

} // namespace tandro::platform
