/*
 * Reads the open file whole by position, so the descriptor's own offset stays where it was, then
 * hands the bytes to the codec's `jpeg`; a read error gives none.
 */
#include "platform/image/image_codec.hpp"

#include <unistd.h>

#include <cerrno>

namespace tandro::platform {

std::optional<EncodedImage> ImageCodec::jpegOfFile(int descriptor, int longest, double quality) const {
    std::vector<std::uint8_t> file;
    std::uint8_t chunk[1 << 16];
    for (;;) {
        // The bytes gathered so far are the next offset.
        const ssize_t got = ::pread(descriptor, chunk, sizeof chunk, static_cast<off_t>(file.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        file.insert(file.end(), chunk, chunk + got);
    }
    return jpeg(file, longest, quality);
}

} // namespace tandro::platform
