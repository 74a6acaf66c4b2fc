#pragma once

#include "platform/geometry/screen_geometry.hpp"
#include "platform/image/picture_shape.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tandro::platform {

/// A picture encoded as a file, with its size in pixels.
struct EncodedImage {
    std::vector<std::uint8_t> data;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const EncodedImage&) const = default;
};

/// What a picture file holds, read without decoding it: its stored size in pixels and its kind.
struct ImageInfo {
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// "image/png", "image/jpeg", "image/heic"...
    std::string mimeType;
    bool operator==(const ImageInfo&) const = default;
};

/// A decoded picture, opaque: 8-bit red, green and blue and a fourth byte of 255 per pixel, rows top to
/// bottom, `stride` bytes apart; what was transparent in the file is drawn over white.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> pixels;
    bool operator==(const DecodedImage&) const = default;
};

/// A small picture drawn from shapes, for built-in data. Coordinates and sizes are pixels from the
/// bottom-left corner; colours are red, green and blue fractions, fully opaque.
struct Drawing {
    struct Colour {
        double red = 0, green = 0, blue = 0;
    };
    /// The circle inscribed in the square at (x, y) of side `side`.
    struct Ring {
        double x = 0, y = 0, side = 0, line = 1;
        Colour colour{};
    };
    struct Disc {
        double x = 0, y = 0, side = 0;
        Colour colour{};
    };
    int width = 0;
    int height = 0;
    Colour background{};
    std::vector<Ring> rings{};
    std::vector<Disc> discs{};
};

/// Frames and numbered tags drawn over a picture: each frame is stroked one pixel wide inside `box`, the tag
/// filled, and `text` written on it in white (DejaVu Sans Mono Bold, 11 pixels, its baseline 4 pixels in
/// from the tag's left and bottom edges). Pixels from the top-left corner.
struct PictureMark {
    using Rect = ScreenRect;
    Rect box{};
    Rect tag{};
    std::string text{};
    bool operator==(const PictureMark&) const = default;
};

/// Reads, scales and writes pictures. Every file handed in is outside input: whatever it holds, a read
/// either gives a picture or none, within a memory limit, never more. Blocking; callers run it off the
/// main thread. Callable from any thread.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    /// The first picture of `file`, made from the full image (never an embedded preview), upright (its
    /// orientation applied), scaled down so its longest side is at most `longest` (never up), written as a
    /// JPEG at `quality` (0 to 1), transparent parts on white. None when the bytes are no picture it reads or
    /// it cannot be made.
    virtual std::optional<EncodedImage> jpeg(std::span<const std::uint8_t> file, int longest,
                                             double quality) const = 0;
    /// `jpeg` of the file open on `descriptor` (read from its start, left open), handed to the reader as it
    /// is where the codec can: never read whole into the program. This one reads it whole and calls `jpeg`.
    virtual std::optional<EncodedImage> jpegOfFile(int descriptor, int longest, double quality) const;
    /// The same written as PNG.
    virtual std::optional<EncodedImage> png(std::span<const std::uint8_t> file, int longest) const = 0;
    /// The picture's centre square, `side` pixels at most, written as PNG (a tile filled edge to edge).
    virtual std::optional<EncodedImage> squarePng(std::span<const std::uint8_t> file, int side) const = 0;
    /// The size and kind of the first picture of `file`; none when it reads as no picture.
    virtual std::optional<ImageInfo> info(std::span<const std::uint8_t> file) const = 0;
    /// The first picture's size in pixels as the file stores it, read without decoding the picture; none
    /// when the bytes are no picture it reads.
    virtual std::optional<std::pair<std::int64_t, std::int64_t>>
    pixelSize(std::span<const std::uint8_t> file) const = 0;
    /// The first picture, upright, scaled down so its longest side is at most `longest` (never up).
    virtual std::optional<DecodedImage> decoded(std::span<const std::uint8_t> file, int longest) const = 0;
    /// The same from a file of one format, read by that format's own reader alone: nothing is told from its
    /// content, and no other reader sees it. None when it is no picture of that format.
    virtual std::optional<DecodedImage> decodedAs(PictureFormat format, std::span<const std::uint8_t> file,
                                                  int longest) const = 0;
    /// The drawing as PNG; none when it cannot be made.
    virtual std::optional<std::vector<std::uint8_t>> draw(const Drawing& drawing) const = 0;
    /// A frame scaled smoothly to `width` × `height` and written as JPEG at `quality` (0 to 1); none when
    /// it cannot be made.
    virtual std::optional<std::vector<std::uint8_t>> jpegFrame(const DecodedImage& image, int width,
                                                               int height, double quality) const = 0;
    /// The frame scaled smoothly to `width` × `height` with the marks drawn over it in one colour (outlines
    /// at 0.85 of its opacity); none when no drawing surface could be made.
    virtual std::optional<DecodedImage> marked(const DecodedImage& image, int width, int height,
                                               const std::vector<PictureMark>& marks,
                                               Drawing::Colour colour) const = 0;
};

} // namespace tandro::platform
