#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Small picture files written by hand for the tests of what reads pictures: whole PNGs (their pixel data a
// stored zlib stream, every chunk with its CRC) that any PNG reader reads, and the bare frame of a JPEG.
namespace tandro::test {

namespace picture_detail {

inline void big32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

inline std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string zlibStored(std::string_view data) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        const bool last = at + n == data.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(data.substr(at, n));
        at += n;
    } while (at < data.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    big32(out, (b << 16) | a);
    return out;
}

} // namespace picture_detail

/// A PNG chunk of this type and data, with its length and CRC.
inline std::string pngChunk(std::string_view type, std::string_view data) {
    std::string out;
    picture_detail::big32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body.append(data);
    out += body;
    picture_detail::big32(out, picture_detail::crc32(body));
    return out;
}

/// PNG's signature and the header of a grey picture of 8 bits a pixel.
inline std::string pngHead(int width, int height) {
    std::string header;
    picture_detail::big32(header, static_cast<std::uint32_t>(width));
    picture_detail::big32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

/// The pixel data of a grey picture, mid-grey, in one IDAT chunk.
inline std::string pngPixels(int width, int height) {
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        rows.append(static_cast<std::size_t>(width), '\x80');
    }
    return pngChunk("IDAT", picture_detail::zlibStored(rows));
}

/// A whole grey PNG of this size; `note`, when given, in a text chunk (so that tiles of one size differ).
inline std::string pngFile(int width, int height, std::string_view note = {}) {
    std::string out = pngHead(width, height);
    if (!note.empty())
        out += pngChunk("tEXt", std::string("Comment") + '\0' + std::string(note));
    return out + pngPixels(width, height) + pngChunk("IEND", "");
}

/// The frame of a baseline JPEG of this size (one grey component) with `scans` scans of a few coded bytes.
inline std::string jpegFrame(int width, int height, int scans = 1, std::string_view frame = "\xC0") {
    std::string out = "\xFF\xD8";
    out += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01'); // a table of ones
    out += '\xFF';
    out.append(frame);
    out += std::string("\x00\x0B\x08", 3);
    out += static_cast<char>(height >> 8);
    out += static_cast<char>(height & 0xFF);
    out += static_cast<char>(width >> 8);
    out += static_cast<char>(width & 0xFF);
    out += std::string("\x01\x01\x11\x00", 4);
    for (int i = 0; i < scans; ++i)
        out +=
            std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) + std::string("\x12\xFF\x00\x34", 4);
    return out + "\xFF\xD9";
}

/// A progressive JPEG of 313 bytes whose frame says 25,338 by 65,278 pixels in three components, the colours
/// halved each way, and whose one scan's few bytes make nothing whole: a reader that trusts the frame holds
/// the coefficients of the whole picture, about 4.7 GiB, before anything is decoded.
inline std::string progressiveGiant() {
    std::string out = "\xFF\xD8";
    out += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    out += std::string("\xFF\xC2\x00\x11\x08\xFE\xFE\x62\xFA\x03\x01\x22\x00\x02\x11\x00\x03\x11\x00", 19);
    // The usual luminance tables, the last length of the second cut to fit the file in 313 bytes.
    const std::string dc("\x00\x01\x05\x01\x01\x01\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00", 16);
    const std::string ac("\x00\x02\x01\x03\x03\x02\x04\x03\x05\x05\x04\x04\x00\x00\x01\x74", 16);
    std::string tables = '\x00' + dc;
    for (int s = 0; s < 12; ++s)
        tables += static_cast<char>(s);
    tables += '\x10' + ac;
    for (int s = 0; s < 153; ++s)
        tables += static_cast<char>(s + 1);
    const auto length = tables.size() + 2;
    out += std::string("\xFF\xC4", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
           tables;
    // The first scan of the colours' means, all three components.
    out += std::string("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 14);
    out += std::string("\x12\x34\x56\x78", 4);
    return out + "\xFF\xD9";
}

} // namespace tandro::test
