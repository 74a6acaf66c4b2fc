/*
 * Turns a picture's header into bytes and back, and splits a message into its header and raw
 * pixels. The bytes are a four-byte mark, a version, two flags and a zero, then six sides from
 * byte 8 and the kind from byte 32. Reading holds the rules: `pictureMessage` takes the header
 * first, and accepts what follows only at the exact length the header calls for.
 */
#include "platform/image/picture_message.hpp"

#include <algorithm>
#include <cstring>

namespace tandro::platform {

namespace {

constexpr std::uint8_t magic[4] = {'T', 'P', 'I', 'C'};
constexpr std::uint8_t version = 2;
// A side a picture of Qt's can have.
constexpr std::uint32_t mostSide = 1u << 20;

// Lowest byte first whatever the machine's order: 258 is stored as 2, 1, 0, 0.
void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

// The upper bound also keeps the later casts to int exact, and refuses a negative side, since -1
// is written as 4294967295.
bool sideFits(std::uint32_t side) {
    return side >= 1 && side <= mostSide;
}

bool kindLetter(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::array<std::uint8_t, pictureHeaderBytes> pictureHeaderOf(const PictureHeader& header) {
    // Zeroed first: byte 7 and the unused end of the kind must be zero for `pictureHeader` to
    // accept them.
    std::array<std::uint8_t, pictureHeaderBytes> out{};
    std::memcpy(out.data(), magic, 4);
    out[4] = version;
    out[5] = header.alpha ? 1 : 0;
    out[6] = header.pixels ? 1 : 0;
    const int sides[] = {header.width,        header.height,     header.storedWidth,
                         header.storedHeight, header.shownWidth, header.shownHeight};
    for (int i = 0; i < 6; ++i)
        put32(out.data() + 8 + 4 * i, static_cast<std::uint32_t>(sides[i]));
    std::memcpy(out.data() + 32, header.kind.data(), std::min(header.kind.size(), pictureKindBytes));
    return out;
}

std::optional<PictureHeader> pictureHeader(std::span<const std::uint8_t> bytes, std::int64_t mostBytes) {
    if (bytes.size() < pictureHeaderBytes || std::memcmp(bytes.data(), magic, 4) != 0 ||
        bytes[4] != version || bytes[5] > 1 || bytes[6] > 1 || bytes[7] != 0)
        return std::nullopt;
    std::uint32_t sides[6];
    for (int i = 0; i < 6; ++i)
        sides[i] = get32(bytes.data() + 8 + 4 * i);
    const bool pixels = bytes[6] == 1;
    // With pixels, a picture of sides a picture can have; without, none at all.
    if (pixels ? !sideFits(sides[0]) || !sideFits(sides[1]) : sides[0] != 0 || sides[1] != 0 || bytes[5] != 0)
        return std::nullopt;
    // The stored and shown sides are required even when no pixels come.
    for (int i = 2; i < 6; ++i)
        if (!sideFits(sides[i]))
            return std::nullopt;
    // The kind: letters and digits, then zeros only.
    const std::uint8_t* kind = bytes.data() + 32;
    std::size_t length = 0;
    // A kind may fill its whole field, with no zero after it.
    while (length < pictureKindBytes && kind[length] != 0)
        ++length;
    if (length == 0 || !std::all_of(kind, kind + length, kindLetter) ||
        !std::all_of(kind + length, kind + pictureKindBytes, [](std::uint8_t c) { return c == 0; }))
        return std::nullopt;
    PictureHeader header{static_cast<int>(sides[0]),
                         static_cast<int>(sides[1]),
                         bytes[5] == 1,
                         pixels,
                         static_cast<int>(sides[2]),
                         static_cast<int>(sides[3]),
                         static_cast<int>(sides[4]),
                         static_cast<int>(sides[5]),
                         std::string(reinterpret_cast<const char*>(kind), length)};
    // Judged from the header alone, before any pixel is needed: 100 by 50 counts as 20000 bytes.
    if (picturePixelBytes(header) > mostBytes)
        return std::nullopt;
    return header;
}

std::int64_t picturePixelBytes(const PictureHeader& header) {
    // Widened before multiplying: two sides of 1048576 make 2^42 bytes, past 32 bits.
    return header.pixels ? std::int64_t{header.width} * header.height * 4 : 0;
}

std::optional<PictureMessage> pictureMessage(std::span<const std::uint8_t> bytes, std::int64_t mostBytes) {
    const auto header = pictureHeader(bytes, mostBytes);
    if (!header)
        return std::nullopt;
    const auto pixels = bytes.subspan(pictureHeaderBytes);
    // Neither short nor trailing bytes pass; without pixels, nothing may follow the header.
    if (static_cast<std::int64_t>(pixels.size()) != picturePixelBytes(*header))
        return std::nullopt;
    return PictureMessage{*header, pixels};
}

} // namespace tandro::platform
