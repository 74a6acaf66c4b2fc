#pragma once

#include "platform/image/image_codec.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace tandro::platform {

/// The most memory one picture may take while it is read, in megabytes: the bound on what a read takes as its
/// file's header tells it (the reader's own buffers, libjpeg's, libtiff's and libheif's among them, the
/// picture it makes, the few rows the scaler works in and the picture scaled from it, or the copy a picture
/// kept at its size is handed on in), past which it is none. QImageReader's own check, at four bytes a pixel,
/// stands at four times it.
inline constexpr int imageReadLimitMB = 256;

/// The desktop's codec: QtGui's readers (JPEG, PNG, GIF, and WebP and TIFF through the image-formats
/// plugins) and writers, and libheif for HEIC; the orientation a file records is applied.
std::shared_ptr<ImageCodec> makeQtImageCodec();

/// The bytes a read of `file` to a longest side of `longest` (with `shorter`, a shortest side, as a square
/// tile is read) is counted to take, told from its header before anything is decoded: its reader's own, every
/// copy and the scaler's. None when it is no picture; past `imageReadLimitMB` the read is none.
std::optional<std::int64_t> imageReadBytes(std::span<const std::uint8_t> file, int longest,
                                           bool shorter = false);

} // namespace tandro::platform
