#pragma once

#include "platform/image/image_codec.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace tandro::platform {

/// The most memory the process that reads a picture from outside may take, in megabytes: the kernel's bound
/// on its own pages, the libraries' buffers, the picture they make and the scaler's rows among them. Past it
/// the read is none.
inline constexpr int imageReadLimitMB = 256;
/// The longest a picture's read may take, in seconds, its process's start included: past it the process is
/// ended and the read is none.
inline constexpr double imageReadSeconds = 20;

struct PictureReader;

/// The desktop's codec: QtGui's readers (JPEG, PNG, GIF, and WebP and TIFF through the image-formats
/// plugins) and writers, and libheif for HEIC; the orientation a file records is applied. A picture is read
/// by the program's reading process (platform/image/qt/picture_reader.hpp) unless its header says it is
/// small and of a kind whose reader makes no more than its header says.
std::shared_ptr<ImageCodec> makeQtImageCodec();
/// The same with a reading process of the caller's.
std::shared_ptr<ImageCodec> makeQtImageCodec(const PictureReader& reader);

} // namespace tandro::platform
