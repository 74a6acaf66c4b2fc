#include "platform/image/picture_message.hpp"

#include <cstring>

namespace tandro::platform {

namespace {

constexpr std::uint8_t magic[4] = {'T', 'P', 'I', 'C'};
constexpr std::uint8_t version = 1;

void put32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

} // namespace

std::array<std::uint8_t, pictureHeaderBytes> pictureHeaderOf(const PictureHeader& header) {
    std::array<std::uint8_t, pictureHeaderBytes> out{};
    std::memcpy(out.data(), magic, 4);
    out[4] = version;
    out[5] = header.alpha ? 1 : 0;
    put32(out.data() + 8, static_cast<std::uint32_t>(header.width));
    put32(out.data() + 12, static_cast<std::uint32_t>(header.height));
    return out;
}

std::optional<PictureHeader> pictureHeader(std::span<const std::uint8_t> bytes, std::int64_t mostBytes) {
    if (bytes.size() < pictureHeaderBytes || std::memcmp(bytes.data(), magic, 4) != 0 ||
        bytes[4] != version || bytes[5] > 1 || bytes[6] != 0 || bytes[7] != 0)
        return std::nullopt;
    const std::uint32_t width = get32(bytes.data() + 8), height = get32(bytes.data() + 12);
    // A side a picture of Qt's can have.
    constexpr std::uint32_t side = 1u << 20;
    if (width == 0 || height == 0 || width > side || height > side)
        return std::nullopt;
    const PictureHeader header{static_cast<int>(width), static_cast<int>(height), bytes[5] == 1};
    if (picturePixelBytes(header) > mostBytes)
        return std::nullopt;
    return header;
}

std::int64_t picturePixelBytes(const PictureHeader& header) {
    return std::int64_t{header.width} * header.height * 4;
}

std::optional<PictureMessage> pictureMessage(std::span<const std::uint8_t> bytes, std::int64_t mostBytes) {
    const auto header = pictureHeader(bytes, mostBytes);
    if (!header)
        return std::nullopt;
    const auto pixels = bytes.subspan(pictureHeaderBytes);
    if (static_cast<std::int64_t>(pixels.size()) != picturePixelBytes(*header))
        return std::nullopt;
    return PictureMessage{*header, pixels};
}

} // namespace tandro::platform
