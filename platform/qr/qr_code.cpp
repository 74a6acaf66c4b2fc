/*
 * Encodes text through the lazily opened libqrencode and paints its module grid into a grey
 * bitmap, which pgm() can then put behind a binary PGM header.
 */
#include "platform/qr/qr_code.hpp"

#include <qrencode.h>

#include "platform/qr/qrencode_library.hpp"

#include <memory>

namespace tandro::platform {

std::string QrImage::pgm() const {
    std::string out = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    out.append(pixels.begin(), pixels.end());
    return out;
}

std::optional<QrImage> qrCode(std::string_view text, int scale) {
    // Availability is tested first because the encode and free calls below both go through that
    // library.
    if (scale < 1 || !qrencodeLibrary().available())
        return std::nullopt;
    const std::string data(text);
    const auto free = [](QRcode* code) { QRcode_free(code); };
    std::unique_ptr<QRcode, decltype(free)> code(
        QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.data()),
                          0, QR_ECLEVEL_M),
        free);
    if (!code)
        return std::nullopt;
    const int modules = code->width + 2; // one light module on every side
    QrImage image;
    // A 21-module code at scale 10 gives (21 + 2) * 10 = 230 pixels a side.
    image.width = image.height = modules * scale;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // libqrencode keeps the colour in the lowest bit, 1 for dark; the other bits describe
            // the module's role.
            if ((code->data[y * code->width + x] & 1) == 0)
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                auto* row =
                    image.pixels.data() + static_cast<std::size_t>((y + 1) * scale + dy) * image.width;
                for (int dx = 0; dx < scale; ++dx)
                    row[(x + 1) * scale + dx] = 0;
            }
        }
    }
    return image;
}

} // namespace tandro::platform
