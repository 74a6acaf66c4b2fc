#pragma once
// What the picture tests and benchmarks make their files of: noise, the same in every run, and libpng
// writing into memory.

#include <png.h>

#include <cstdint>
#include <vector>

namespace tandro::test {

/// Bytes of noise, the same in every run: a picture's real content, which no reader holds as little as a flat
/// colour, and whose mean no shortcut of a decoder's keeps.
inline std::uint8_t noise() {
    static std::uint32_t state = 2463534242u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<std::uint8_t>(state >> 24);
}

/// Has libpng write what `png` makes onto the end of `out`.
inline void pngWritesInto(png_structp png, std::vector<std::uint8_t>& out) {
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* into = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            into->insert(into->end(), data, data + size);
        },
        nullptr);
}

} // namespace tandro::test
