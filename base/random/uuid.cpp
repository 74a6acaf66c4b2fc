/*
 * Makes UUID text from 16 secure random bytes and checks the form of such text; the version and
 * variant bits set in making are not tested in checking.
 */
#include "base/random/uuid.hpp"

#include "base/random/secure_random.hpp"

#include <array>

namespace tandro {

std::string makeUuid() {
    std::array<std::uint8_t, 16> b{};
    fillSecureRandom(b);
    // Keeps the low four bits: 0xAB becomes 0x4B, so the third group starts with 4.
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40); // version 4
    // Keeps the low six bits: 0xFF becomes 0xBF, so the fourth group starts with 8, 9, a or b.
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Dashes before these bytes land at text offsets 8, 13, 18 and 23, where isUuid expects
        // them.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out.push_back('-');
        }
        out.push_back(hex[b[i] >> 4]);
        out.push_back(hex[b[i] & 0x0F]);
    }
    return out;
}

bool isUuid(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace tandro
