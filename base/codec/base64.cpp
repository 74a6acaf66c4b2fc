/*
 * Converts between bytes and base64 text in two alphabets that share one encoder and one decoder.
 * Encoding packs three bytes into 24 bits and emits four 6-bit indices; decoding collects 6 bits
 * per character and emits a byte once eight are there. The public functions choose the alphabet
 * and settle the padding rules first, since the decoder takes only unpadded text.
 */
#include "base/codec/base64.hpp"

#include <array>

namespace tandro {

namespace {

constexpr std::string_view standardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view urlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(std::span<const std::uint8_t> data, std::string_view alphabet, bool pad) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: a lone "M" gives indices 19 and 16, so "TQ", then "=="
        // when padded.
        const std::uint32_t v = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        if (rest == 2) {
            out.push_back(alphabet[(v >> 6) & 63]);
        }
        if (pad) {
            out.append(3 - rest, '=');
        }
    }
    return out;
}

std::array<std::int8_t, 256> reverse(std::string_view alphabet) {
    std::array<std::int8_t, 256> table{};
    // -1 marks characters outside the alphabet; real indices end at 63, so they fit in int8_t.
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

// Decodes unpadded text (padding already removed).
std::optional<Bytes> decode(std::string_view text, const std::array<std::int8_t, 256>& table) {
    // A single leftover character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = table[static_cast<unsigned char>(c)];
        if (v < 0) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
            // Keeps just the bits not yet emitted, so the buffer never holds more than 12.
            buffer &= (1u << bits) - 1;
        }
    }
    return out;
}

std::string_view withoutPadding(std::string_view text) {
    std::size_t n = text.size();
    // Strips at most two; a third "=" stays in the text and fails the table lookup.
    for (int k = 0; k < 2 && n > 0 && text[n - 1] == '='; ++k) {
        --n;
    }
    return text.substr(0, n);
}

std::span<const std::uint8_t> asBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

std::string base64Encode(std::span<const std::uint8_t> data) {
    return encode(data, standardAlphabet, true);
}

std::string base64Encode(std::string_view data) {
    return base64Encode(asBytes(data));
}

std::optional<Bytes> base64Decode(std::string_view text) {
    static const auto table = reverse(standardAlphabet);
    // Checked before stripping, which makes padding mandatory: "TQ==" passes, "TQ" does not.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    return decode(withoutPadding(text), table);
}

std::string base64UrlEncode(std::span<const std::uint8_t> data) {
    return encode(data, urlAlphabet, false);
}

std::string base64UrlEncode(std::string_view data) {
    return base64UrlEncode(asBytes(data));
}

std::optional<Bytes> base64UrlDecode(std::string_view text) {
    static const auto table = reverse(urlAlphabet);
    const auto bare = withoutPadding(text);
    // The length matters only if padding was stripped: "TQ" and "TQ==" pass, "TQ=" is refused.
    if (bare.size() != text.size() && text.size() % 4 != 0) {
        return std::nullopt;
    }
    return decode(bare, table);
}

} // namespace tandro
