#pragma once

#include "platform/image/image_codec.hpp"

#include <cstdint>
#include <memory>

namespace tandro::platform {

/// The most memory one picture may take while it is read, in megabytes (QImageReader's allocation limit,
/// and the same bound on a HEIC picture's pixels).
inline constexpr int imageReadLimitMB = 256;

/// The desktop's codec: QtGui's readers (JPEG, PNG, GIF, and WebP and TIFF through the image-formats
/// plugins) and writers, and libheif for HEIC; the orientation a file records is applied.
std::shared_ptr<ImageCodec> makeQtImageCodec();

} // namespace tandro::platform
