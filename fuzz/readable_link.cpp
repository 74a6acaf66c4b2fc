// Links as the box about a link no browser opened shows them: any bytes give UTF-8 in which every character
// draws something (a plain space apart), and a password never shows, whatever it holds.
#include "base/text/readable_link.hpp"
#include "base/text/unicode.hpp"
#include "base/text/utf8.hpp"
#include "fuzz/support/target.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace tandro;

namespace {

bool drawsEveryCharacter(const std::string& text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(data, i, length, c);
        if (c < 0 || (c != U' ' && text::drawsNothing(static_cast<char32_t>(c))))
            return false;
    }
    return true;
}

} // namespace

TANDRO_FUZZ_TARGET(readable_link) {
    const std::string shown = text::readableLink(input);
    fuzz::require(text::isWellFormedUtf8(shown), "a shown link is UTF-8");
    fuzz::require(drawsEveryCharacter(shown), "every character of a shown link draws something");
    fuzz::require(text::readableLink(input) == shown, "a link reads the same every time");

    // The input as a password: it ends at the first character that ends the link's authority.
    std::string password(input);
    password.erase(
        std::remove_if(password.begin(), password.end(),
                       [](char c) { return c == '@' || c == '/' || c == '\\' || c == '?' || c == '#'; }),
        password.end());
    fuzz::require(text::readableLink("https://me:" + password + "@example.com/p") ==
                      "https://me@example.com/p",
                  "a password never shows");
}
