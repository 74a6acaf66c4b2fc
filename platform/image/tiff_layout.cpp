/*
 * Walks the first directory of a TIFF or BigTIFF held in memory and returns the picture's size,
 * sample layout and strip or tile size, decoding no pixels. Numbers taken from the file go through
 * one bounds-checked reader that knows the byte order, so a truncated file yields no value instead
 * of a read past the end. Entries that cannot be used are skipped, but without a width and a
 * height there is no result. The block size found here is what the byte count at the end is worked
 * out from.
 */
#include "platform/image/tiff_layout.hpp"

#include <algorithm>

namespace tandro::platform {

namespace {

/// libtiff's own bound on a side is its 32-bit count of pixels.
constexpr std::int64_t mostSide = 0xFFFFFFFF;

} // namespace

std::optional<TiffLayout> tiffLayout(std::span<const std::uint8_t> file) {
    if (file.size() < 8)
        return std::nullopt;
    const bool little = file[0] == 'I' && file[1] == 'I';
    if (!little && !(file[0] == 'M' && file[1] == 'M'))
        return std::nullopt;
    // Builds the value from its most significant byte down, taking the bytes back to front when
    // the file is little-endian: 2A 00 gives 42. The bounds test subtracts rather than adds, so a
    // huge offset cannot wrap round and pass.
    const auto read = [&](std::uint64_t at, int bytes) -> std::optional<std::uint64_t> {
        if (at > file.size() || file.size() - at < static_cast<std::uint64_t>(bytes))
            return std::nullopt;
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::uint8_t b =
                file[static_cast<std::size_t>(at) + static_cast<std::size_t>(little ? bytes - 1 - i : i)];
            v = v << 8 | b;
        }
        return v;
    };
    const auto version = read(2, 2);
    if (!version || (*version != 42 && *version != 43))
        return std::nullopt;
    const bool big = *version == 43;
    const int offsetBytes = big ? 8 : 4;
    // BigTIFF keeps its offset size and a reserved field in bytes 4 to 7, so its directory offset
    // starts at byte 8.
    const auto first = big ? read(8, 8) : read(4, 4);
    if (!first)
        return std::nullopt;
    const auto count = read(*first, big ? 8 : 2);
    if (!count)
        return std::nullopt;
    const std::uint64_t entryBytes = big ? 20 : 12;
    const std::uint64_t start = *first + (big ? 8 : 2);
    // Dividing the bytes left bounds the count with no product to overflow. It also puts each
    // entry wholly inside the file, which is why the three reads at the top of the loop are
    // dereferenced unchecked.
    if (start > file.size() || *count > (file.size() - start) / entryBytes)
        return std::nullopt;
    TiffLayout out;
    std::int64_t rowsPerStrip = 0, tileWidth = 0, tileRows = 0;
    for (std::uint64_t e = 0; e < *count; ++e) {
        const std::uint64_t at = start + e * entryBytes;
        const std::uint64_t tag = *read(at, 2), type = *read(at + 2, 2), values = *read(at + 4, offsetBytes);
        // Shorts and longs (and BigTIFF's eight-byte longs) only; the first value in place or at its offset.
        const int size = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
        if (size == 0 || values == 0)
            continue;
        const std::uint64_t field = at + 4 + static_cast<std::uint64_t>(offsetBytes);
        // Three shorts take 6 bytes: they fit BigTIFF's 8-byte field, but in a classic file's
        // 4-byte one stands an offset to them.
        const bool inPlace =
            values * static_cast<std::uint64_t>(size) <= static_cast<std::uint64_t>(offsetBytes);
        const std::optional<std::uint64_t> where =
            inPlace ? std::optional<std::uint64_t>(field) : read(field, offsetBytes);
        if (!where)
            continue;
        const auto value = [&](std::uint64_t i) {
            return read(*where + i * static_cast<std::uint64_t>(size), size);
        };
        const auto one = value(0);
        if (!one)
            continue;
        // Capped before the cast, so an eight-byte value cannot turn negative.
        const auto v = static_cast<std::int64_t>(std::min<std::uint64_t>(*one, mostSide));
        switch (tag) {
        case 256:
            out.width = v;
            break;
        case 257:
            out.height = v;
            break;
        case 258:
            // Each sample's bits, the most of the first few counted.
            for (std::uint64_t i = 0; i < std::min<std::uint64_t>(values, 16); ++i)
                if (const auto bits = value(i))
                    out.bits = std::max<int>(out.bits, static_cast<int>(std::min<std::uint64_t>(*bits, 64)));
            break;
        case 277:
            // A stored 0 becomes 1, so the block's byte count is not multiplied away.
            out.samples = static_cast<int>(std::clamp<std::int64_t>(v, 1, 0xFFFF));
            break;
        case 278:
            rowsPerStrip = v;
            break;
        case 322:
            tileWidth = v;
            break;
        case 323:
            tileRows = v;
            break;
        default:
            break;
        }
    }
    if (out.width <= 0 || out.height <= 0)
        return std::nullopt;
    // Tiles count only when both their sides are given; otherwise the strip rule applies.
    if (tileWidth > 0 && tileRows > 0) {
        out.blockWidth = tileWidth;
        out.blockRows = tileRows;
    } else {
        out.blockWidth = out.width;
        // No strip length is one strip of the whole picture.
        out.blockRows = rowsPerStrip > 0 ? std::min(rowsPerStrip, out.height) : out.height;
    }
    return out;
}

// Bits round up to whole bytes: a 256 by 256 tile of 3 samples at 12 bits is 256 * 256 * 3 * 2 =
// 393216 bytes.
std::int64_t tiffBlockBytes(const TiffLayout& layout) {
    // Far past any limit rather than past the number's range.
    const long double bytes = static_cast<long double>(layout.blockWidth) *
                              static_cast<long double>(layout.blockRows) * layout.samples *
                              ((layout.bits + 7) / 8);
    // The cap comes first because casting a floating value beyond the integer's range is
    // undefined.
    return bytes > 1e18L ? std::int64_t{1'000'000'000'000'000'000} : static_cast<std::int64_t>(bytes);
}

} // namespace tandro::platform
