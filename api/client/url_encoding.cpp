/*
 * Escapes text for URLs byte by byte, copying what a lookup set allows and writing the rest as
 * "%XX". The two sets are built on first use and then shared by reference.
 */
#include "api/client/url_encoding.hpp"

namespace tandro {

namespace {

constexpr std::string_view alphanumerics = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

const CharacterSet& urlPathSegmentAllowed() {
    static const CharacterSet set(std::string(alphanumerics) + "-._~" + "!$&'()*+,;=" + ":@");
    return set;
}

const CharacterSet& urlQueryValueAllowed() {
    static const CharacterSet set(std::string(alphanumerics) + "-._~");
    return set;
}

std::string percentEncode(std::string_view text, const CharacterSet& allowed) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (allowed.contains(c)) {
            out += c;
        } else {
            // The cast keeps the table index in range where char is signed: byte 0xC3 gives 12 and
            // 3, so "%C3".
            auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

std::string encodePathSegmentValue(std::string_view value) {
    // The dot is in the allowed set, so percentEncode would leave ".." as it is; here it becomes
    // "%2E%2E", while "a.b" takes the normal path.
    if (!value.empty() && value.find_first_not_of('.') == std::string_view::npos) {
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += "%2E";
        }
        return out;
    }
    return percentEncode(value, urlPathSegmentAllowed());
}

} // namespace tandro
