/*
 * Builds the head of a client's WebSocket frame and XORs its payload in place; both calls for one
 * frame need the same key.
 */
#include "platform/websocket/client_frame.hpp"

#include <cstring>

namespace tandro::platform {

ClientFrameHead clientFrameHead(bool text, std::uint64_t length, std::array<std::uint8_t, 4> key) {
    ClientFrameHead head;
    auto& b = head.bytes;
    std::size_t n = 0;
    b[n++] = static_cast<std::uint8_t>(0x80 | (text ? 0x1 : 0x2)); // FIN, opcode
    constexpr std::uint8_t masked = 0x80;
    // The shortest form that fits: 125 sits in this byte, 300 becomes 126 then 0x01 0x2c, 65536
    // takes 127 and eight bytes, high byte first.
    if (length < 126) {
        b[n++] = static_cast<std::uint8_t>(masked | length);
    } else if (length <= 0xffff) {
        b[n++] = masked | 126;
        b[n++] = static_cast<std::uint8_t>(length >> 8);
        b[n++] = static_cast<std::uint8_t>(length);
    } else {
        b[n++] = masked | 127;
        for (int shift = 56; shift >= 0; shift -= 8) {
            b[n++] = static_cast<std::uint8_t>(length >> shift);
        }
    }
    for (std::uint8_t k : key) {
        b[n++] = k;
    }
    // From 6 to 14, the array's full length.
    head.size = n;
    return head;
}

void maskPayload(std::span<char> payload, std::array<std::uint8_t, 4> key) {
    const std::uint8_t pattern[8] = {key[0], key[1], key[2], key[3], key[0], key[1], key[2], key[3]};
    std::uint64_t wide;
    // Copied bytewise, so the machine's byte order does not matter and the payload needs no
    // alignment.
    std::memcpy(&wide, pattern, 8);
    char* p = payload.data();
    std::size_t left = payload.size();
    // Eight bytes at a time (the key repeats every four, so its phase is unchanged), then the rest.
    while (left >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        word ^= wide;
        std::memcpy(p, &word, 8);
        p += 8;
        left -= 8;
    }
    for (std::size_t i = 0; i < left; ++i) {
        // p has moved by a multiple of eight, so i = 0 pairs with key[0] again.
        p[i] = static_cast<char>(p[i] ^ static_cast<char>(key[i % 4]));
    }
}

} // namespace tandro::platform
