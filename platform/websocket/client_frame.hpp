#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tandro::platform {

/// The head of one whole (final, unfragmented) data frame a client sends: opcode, length and masking key.
struct ClientFrameHead {
    std::array<std::uint8_t, 14> bytes{};
    std::size_t size = 0;
};

/// The head of a text or binary frame of `length` payload bytes, masked with `key`.
ClientFrameHead clientFrameHead(bool text, std::uint64_t length, std::array<std::uint8_t, 4> key);

/// Masks (or unmasks) a payload in place with the frame's key.
void maskPayload(std::span<char> payload, std::array<std::uint8_t, 4> key);

} // namespace tandro::platform
