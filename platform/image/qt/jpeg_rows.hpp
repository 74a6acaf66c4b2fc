#pragma once
// A JPEG read by libjpeg itself, a band of rows at a time as the smooth scaling takes them
// (platform/image/qt/picture_work.hpp): the picture is never held at its stored size.

#include <QImage>
#include <QImageIOHandler>

#include <cstdint>
#include <optional>
#include <span>

namespace tandro::platform {

/// A JPEG scaled as it is stored, and the turn its EXIF orientation records, as Qt's reader tells it.
struct JpegRows {
    QImage picture;
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
};

/// Whether the bytes begin as a JPEG does, as Qt's reader tells one: its start-of-image marker.
bool startsAsJpeg(std::span<const std::uint8_t> file);

/// The JPEG decoded by libjpeg at its stored size, its rows scaled smoothly as they come so that its longest
/// side (with `shorter`, its shortest) is at most `longest`, in the pixels Qt's reader makes of it: grey, or
/// 32-bit RGB (CMYK made RGB as Qt makes it). None when libjpeg cannot read it. `apart`: in the reading
/// process, whose memory the kernel bounds; else libjpeg's own buffers are held to the read limit.
std::optional<JpegRows> jpegRows(std::span<const std::uint8_t> file, int longest, bool shorter, bool apart);

} // namespace tandro::platform
