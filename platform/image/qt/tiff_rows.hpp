#pragma once
// A TIFF read by libtiff itself, a strip at a time as the smooth scaling takes its rows
// (platform/image/qt/picture_work.hpp): the picture is never held at its stored size.

#include <QImage>
#include <QImageIOHandler>

#include <cstdint>
#include <optional>
#include <span>

namespace tandro::platform {

/// A TIFF scaled as it is stored, and the turn its orientation tag records, as Qt's reader tells it.
struct TiffRows {
    QImage picture;
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
};

/// Whether the bytes begin as a TIFF does (classic or big, either byte order).
bool startsAsTiff(std::span<const std::uint8_t> file);

/// The first picture of the TIFF decoded by libtiff a strip at a time, its rows scaled smoothly as they come
/// so that its longest side (with `shorter`, its shortest) is at most `longest`, in the pixels Qt's reader
/// makes of it: grey of 8 bits, 32-bit RGB or premultiplied ARGB. None when it is not a stripped picture of
/// 8-bit grey or RGB (with or without alpha) in one plane, which Qt's reader is left to read. `apart`: in the
/// reading process, whose file is a mapping of its own, each strip's bytes are given back once it is read.
std::optional<TiffRows> tiffRows(std::span<const std::uint8_t> file, int longest, bool shorter, bool apart);

} // namespace tandro::platform
