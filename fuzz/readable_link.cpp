// Links as the box about a link no browser opened shows them: any bytes give UTF-8 in which every character
// draws something (a plain space apart); read again, the shown text names the link's own host or, where the
// link names none, none; and a user part and a password never show, whatever they hold.
#include "base/text/readable_link.hpp"
#include "base/text/unicode.hpp"
#include "base/text/utf8.hpp"
#include "fuzz/support/target.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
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

    // Read again, the shown text names the link's own host, and shows as itself; a text that names none shows
    // none, and where the text is no link at all (an authority no browser reads), nothing of it.
    if (const std::optional<std::string> host = text::linkHost(input)) {
        fuzz::require(text::linkHost(shown) == host, "the shown text names the link's own host");
        fuzz::require(text::readableLink(shown) == shown, "the shown text shows as itself");
    } else {
        fuzz::require(!text::linkHost(shown), "a text that names no host shows none");
    }

    // The input as a password, whatever it holds but an "@", and escaped as a user part: neither shows. A
    // password holding what ends the authority leaves no link, which shows nothing.
    std::string password(input), user;
    password.erase(std::remove(password.begin(), password.end(), '@'), password.end());
    for (const char c : input) {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
        user += escape;
    }
    for (const std::string scheme : {"https", "sftp"}) {
        const std::string ends = scheme == "https" ? "/?#\\" : "/?#";
        const bool cut = password.find_first_of(ends) != std::string::npos;
        fuzz::require(text::readableLink(scheme + "://me:x" + password + "@example.com/p") ==
                          (cut ? std::string() : scheme + "://example.com/p"),
                      "a password never shows");
        fuzz::require(text::readableLink(scheme + "://" + user + ":x@example.com/p") ==
                          scheme + "://example.com/p",
                      "a user part never shows");
    }
}
