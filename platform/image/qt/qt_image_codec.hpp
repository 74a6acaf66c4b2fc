#pragma once

#include "platform/image/image_codec.hpp"

#include <cstdint>
#include <memory>

namespace tandro::platform {

/// The most memory one picture may take while it is read, in megabytes: QImageReader's allocation limit, and
/// the bound on what a read takes as its file's header tells it (the reader's own buffers, libjpeg's and
/// libheif's among them, the picture it makes and the one that is scaled from it), past which it is none.
inline constexpr int imageReadLimitMB = 256;

/// The desktop's codec: QtGui's readers (JPEG, PNG, GIF, and WebP and TIFF through the image-formats
/// plugins) and writers, and libheif for HEIC; the orientation a file records is applied.
std::shared_ptr<ImageCodec> makeQtImageCodec();

} // namespace tandro::platform
