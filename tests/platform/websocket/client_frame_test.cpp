/*
 * Checks the head of a client's WebSocket frame byte by byte, and the masking of its payload.
 */
#include "platform/websocket/client_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandro::platform {
namespace {

// Only the first head.size bytes of the buffer belong to the head. Ints make a failure print as
// numbers.
std::vector<int> bytesOf(const ClientFrameHead& head) {
    return {head.bytes.begin(), head.bytes.begin() + static_cast<std::ptrdiff_t>(head.size)};
}

TEST(ClientFrame, HeadsCarryTheLengthInTheShortestForm) {
    const std::array<std::uint8_t, 4> key{1, 2, 3, 4};
    struct Case {
        bool text;
        std::uint64_t length;
        std::vector<int> bytes;
    };
    // The second byte is the mask bit 0x80 plus the length: 125 gives 0xfd. From 126 it is 0xfe
    // with two length bytes, and from 65536 it is 0xff with eight, high byte first. The key comes
    // last.
    const std::vector<Case> cases = {
        {true, 0, {0x81, 0x80, 1, 2, 3, 4}},
        {false, 125, {0x82, 0xfd, 1, 2, 3, 4}},
        {false, 126, {0x82, 0xfe, 0x00, 0x7e, 1, 2, 3, 4}},
        {true, 65535, {0x81, 0xfe, 0xff, 0xff, 1, 2, 3, 4}},
        {false, 65536, {0x82, 0xff, 0, 0, 0, 0, 0, 1, 0, 0, 1, 2, 3, 4}},
        {false, 0x0102030405ull, {0x82, 0xff, 0, 0, 0, 1, 2, 3, 4, 5, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOf(clientFrameHead(c.text, c.length, key)), c.bytes) << c.length;
    }
}

TEST(ClientFrame, MaskingXorsTheKeyInTurnAndUndoesItself) {
    const std::array<std::uint8_t, 4> key{0x11, 0x22, 0x33, 0xf0};
    // Sizes 3 and 13 end partway through the four-byte key, and 0 has nothing to mask.
    for (std::size_t size : {0, 3, 8, 13, 64}) {
        std::string original(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            original[i] = static_cast<char>(i * 7 + 1);
        }
        std::string masked = original;
        maskPayload(masked, key);
        for (std::size_t i = 0; i < size; ++i) {
            EXPECT_EQ(static_cast<std::uint8_t>(masked[i]),
                      static_cast<std::uint8_t>(original[i]) ^ key[i % 4])
                << size << " at " << i;
        }
        maskPayload(masked, key);
        EXPECT_EQ(masked, original);
    }
}

} // namespace
} // namespace tandro::platform
