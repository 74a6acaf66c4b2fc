/*
 * Picks an avatar colour from a name's hash and finds a palette entry by its token. Both hand out
 * entries of the constant arrays, so a result stays valid for the whole run.
 */
#include "TandroApp/kit/palette.hpp"

#include "base/text/unicode.hpp"

#include <cstdint>
#include <unicode/utf16.h>

namespace tandro::Palette {

const Named& avatar(std::string_view name) {
    const std::u16string utf16 = text::toUtf16(name);
    std::uint16_t h = 0;
    for (std::size_t i = 0; i < utf16.size();) {
        UChar32 scalar;
        U16_NEXT(utf16.data(), i, utf16.size(), scalar);
        // Scalars above 0xFFFF enter through their value modulo 65536, which the 16-bit wrap gives.
        h = static_cast<std::uint16_t>(h * 31u + static_cast<std::uint32_t>(scalar));
    }
    // "Al" gives 65 * 31 + 108 = 2123, and 2123 % 8 = 3 picks avatar4; an empty name leaves 0 and
    // picks avatar1.
    return avatars[h % avatars.size()];
}

const Named* find(std::string_view token) {
    for (const auto& color : colors) {
        if (color.token == token)
            return &color;
    }
    for (const auto& color : avatars) {
        if (color.token == token)
            return &color;
    }
    return nullptr;
}

} // namespace tandro::Palette
