/*
 * Checks whether bytes are well-formed UTF-8, and makes well-formed text of bytes that may not be,
 * by replacing, percent-escaping or reading them as Latin-1. The escaping and Latin-1 conversions
 * first run the whole-text check and return a passing text unchanged. Replacing and escaping walk
 * the bytes through one shared helper, which measures the sequence at a position and accepts the
 * same sequences as that check.
 */
#include "base/text/utf8.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tandro::text {

bool isWellFormedUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        // ASCII, the usual case, is passed over eight bytes at a time, up to the first byte that is not.
        constexpr std::uint64_t highBits = 0x8080808080808080u;
        while (end - p >= 8) {
            std::uint64_t word = 0;
            // Copied rather than read through a cast pointer, since `p` may stand at an address
            // not aligned for eight bytes.
            std::memcpy(&word, p, sizeof word);
            if (const std::uint64_t high = word & highBits; high != 0) {
                if constexpr (std::endian::native == std::endian::little) {
                    // The lowest set bit belongs to the first non-ASCII byte in memory: for the
                    // third byte it is bit 23, and 23 / 8 = 2 bytes are passed over.
                    p += std::countr_zero(high) / 8;
                } else {
                    p += std::countl_zero(high) / 8;
                }
                break;
            }
            p += 8;
        }
        if (p == end) {
            break;
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = 0;
        // The lead byte narrows the second byte's range only: below E0 A0 or F0 90 the form would
        // be overlong, above ED 9F come the surrogates, and above F4 8F lies what exceeds
        // U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) {
                low = 0xA0;
            } else if (c == 0xED) {
                high = 0x9F;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) {
                low = 0x90;
            } else if (c == 0xF4) {
                high = 0x8F;
            }
        } else {
            return false;
        }
        // The length is tested first, so a sequence cut off by the end is refused before `p[1]` is
        // read.
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0 where the byte there begins none.
std::size_t sequenceAt(std::string_view bytes, std::size_t i) {
    // `i` must be below `bytes.size()`; both callers' loops see to that.
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = c < 0x80           ? 1
                               : (c >> 5) == 0x6  ? 2
                               : (c >> 4) == 0xE  ? 3
                               : (c >> 3) == 0x1E ? 4
                                                  : 0;
    // Once this holds, the reads at `i + k` below stay inside the bytes.
    bool ok = length > 0 && i + length <= bytes.size() && !(c == 0xC0 || c == 0xC1 || c > 0xF4);
    for (std::size_t k = 1; ok && k < length; ++k)
        ok = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
    if (ok && length >= 3) {
        const auto d = static_cast<unsigned char>(bytes[i + 1]);
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) ||
            (c == 0xF4 && d >= 0x90))
            ok = false;
    }
    return ok ? length : 0;
}

} // namespace

std::string repairedUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = sequenceAt(bytes, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

std::string utf8EscapingStrayBytes(std::string_view bytes) {
    if (isWellFormedUtf8(bytes))
        return std::string(bytes);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = sequenceAt(bytes, i);
        // "%" is escaped here too, or a literal "%FF" would look like the stray byte FF; it
        // becomes "%25FF".
        if (length == 0 || bytes[i] == '%') {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
            ++i;
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

std::string utf8OrLatin1(std::string_view bytes) {
    if (isWellFormedUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // Two bytes hold any value from 80 to FF: E9 gives C0 | 3 = C3, then 80 | 29 = A9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

} // namespace tandro::text
