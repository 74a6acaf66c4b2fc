#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tandro::platform {

/// The two formats a picture from a tile server may have.
enum class PictureFormat { png, jpeg };

/// What the structure of a whole PNG or JPEG file says, read without decoding its picture.
struct PictureShape {
    PictureFormat format = PictureFormat::png;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const PictureShape&) const = default;
};

/// The most scans a JPEG may have: a progressive picture has about ten.
inline constexpr int mostJpegScans = 32;
/// The most bytes a PNG's compressed texts and colour profile may inflate to, all of them together.
inline constexpr std::size_t mostPngText = 256 * 1024;

/// The format and stored size of `file` when it is one whole PNG or JPEG picture at most `mostSide` pixels a
/// side, told by its signature and checked by walking its structure to its end, so that a reader's work on it
/// is bounded by its size; none for any other bytes (another format, a page of text). A PNG's chunks run from
/// its header to IEND with nothing after it, its pixel data one run of IDAT chunks no longer than the rows
/// its header gives can be compressed in any encoding and inflating to no more than those rows and a little
/// (inflated here that far at most; the reader reports data that does not make them), compressed texts and
/// profiles inflating to at most `mostPngText` bytes together; a JPEG
/// runs from its start to its end marker with nothing after it, in one baseline, extended or progressive
/// frame of at most `mostJpegScans` scans. Callable from any thread; its work grows with the file's bytes and
/// `mostSide` only.
std::optional<PictureShape> pictureShape(std::span<const std::uint8_t> file, int mostSide);

} // namespace tandro::platform
