#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::platform {

/// A QR code drawn as a grey picture: 0 for a dark module, 255 for a light one.
struct QrImage {
    int width = 0;
    int height = 0;
    /// Row by row, one byte a pixel.
    std::vector<std::uint8_t> pixels{};

    bool operator==(const QrImage&) const = default;

    /// The picture as a binary PGM file, which the renderer reads like any other image.
    [[nodiscard]] std::string pgm() const;
};

/// The QR code of the text's UTF-8 bytes at error-correction level M (libqrencode), each module `scale` by
/// `scale` pixels, inside a light margin of one module. Nothing when the text cannot be encoded.
std::optional<QrImage> qrCode(std::string_view text, int scale = 10);

} // namespace tandro::platform
