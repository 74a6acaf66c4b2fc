#pragma once

#include "platform/image/image_codec.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace tandro::platform {

/// The memory the process that reads a picture from outside may take past what its loaded libraries map, in
/// megabytes: half the memory the machine has free, never less than the floor (what the largest ordinary
/// photo needs: a 200 MP progressive JPEG's coefficients, a 48 MP HEIC's planes) and never more than the
/// ceiling. The kernel bounds the process's whole address space at it, shared mappings included; past it the
/// read is none.
inline constexpr int imageReadFloorMB = 1536;
inline constexpr int imageReadCeilingMB = 3072;
/// The longest a picture's read may take, in seconds, from when its process is ready (its libraries loaded
/// and it confined): past it the process is ended and the read is none.
inline constexpr double imageReadSeconds = 20;

struct PictureReader;

/// The desktop's codec: QtGui's readers (JPEG, PNG, GIF, and WebP and TIFF through the image-formats
/// plugins) and writers, and libheif for HEIC; the orientation a file records is applied. A picture is read
/// by the program's reading process (platform/image/qt/picture_reader.hpp) unless a look at fixed places of
/// its first bytes says it is a PNG, GIF or BMP of under a megapixel that costs no more than its pixels;
/// the program itself parses nothing else of it.
std::shared_ptr<ImageCodec> makeQtImageCodec();
/// The same with a reading process of the caller's.
std::shared_ptr<ImageCodec> makeQtImageCodec(const PictureReader& reader);

} // namespace tandro::platform
