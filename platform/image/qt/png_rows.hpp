#pragma once
// A PNG read by libpng itself, a row at a time as the smooth scaling takes them
// (platform/image/qt/picture_work.hpp): the picture is never held at its stored size.

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>

namespace tandro::platform {

/// Whether the bytes are a PNG whose rows come one after another (not interlaced), as `pngRows` reads them.
bool pngOfRows(std::span<const std::uint8_t> file);

/// The PNG decoded by libpng a row at a time, its rows scaled smoothly as they come so that its longest side
/// (with `shorter`, its shortest) is at most `longest`, in the pixels Qt's reader makes of it as the scaling
/// takes them: grey of 8 bits, 32-bit RGB, premultiplied ARGB, or either of 16 bits a channel. No gamma is
/// applied, and its colour space is the one Qt's reader tells. None when libpng cannot read it.
std::optional<QImage> pngRows(std::span<const std::uint8_t> file, int longest, bool shorter);

} // namespace tandro::platform
