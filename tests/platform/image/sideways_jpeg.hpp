#pragma once

#include <cstdint>
#include <vector>

namespace tandro::platform::test {

/// The JPEG with an EXIF block that says: turn me 90 degrees clockwise (orientation 6).
inline std::vector<std::uint8_t> sideways(std::vector<std::uint8_t> jpeg) {
    const std::vector<std::uint8_t> exif{0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,
                                         0,    'I',  'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,
                                         0x01, 0x00, 0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00,
                                         0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

} // namespace tandro::platform::test
