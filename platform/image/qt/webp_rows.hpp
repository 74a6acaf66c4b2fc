#pragma once
// A WebP read by libwebp itself, its rows scaled as they come (platform/image/qt/picture_work.hpp): the
// picture is never held at its stored size by this side of libwebp.

#include <QImage>

#include <cstdint>
#include <optional>
#include <span>

namespace tandro::platform {

/// Whether the bytes are a WebP of one picture (not animated), as `webpRows` reads them.
bool webpOfOnePicture(std::span<const std::uint8_t> file);

/// The WebP decoded by libwebp, scaled smoothly so that its longest side (with `shorter`, its shortest) is at
/// most `longest`, in the pixels Qt's reader makes of it: 32-bit RGB, or premultiplied ARGB. None when
/// libwebp cannot read it. Only the rows not yet scaled are held (and, for a lossless one, what libwebp holds
/// as it decodes: the whole picture, four bytes a pixel). `apart`: in the reading process, whose file is a
/// mapping of its own, the file's pages read are given back as the read goes on; else a picture past the read
/// limit is none.
std::optional<QImage> webpRows(std::span<const std::uint8_t> file, int longest, bool shorter, bool apart);

} // namespace tandro::platform
