/*
 * Strips white space from both ends of UTF-8 text, decoding whole code points so that no character
 * is cut in two. The two trimming functions share one template and differ only in the predicate
 * that says what to remove. A separate function flattens line breaks for display on one line.
 */
#include "base/text/trim.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tandro::text {

namespace {

// Removes characters while keepOut returns true. An ill-formed byte stops the trimming at its end
// and stays in the result.
template <class Pred> std::string trim(std::string_view s, Pred keepOut) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !keepOut(static_cast<char32_t>(c))) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    // This pass never goes below begin, so a text of nothing but spaces gives an empty string. For
    // " a\t", begin is 1 and end goes from 3 to 2, which leaves "a".
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !keepOut(static_cast<char32_t>(c))) {
            break;
        }
        end = previous;
    }
    return std::string(s.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

} // namespace

bool isSpaceOrTab(char32_t c) {
    // TAB is a control character by category, so it has to be named beside the space separators.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c) {
    return (c >= U'\n' && c <= U'\r') || c == U'\u0085' || c == U'\u2028' || c == U'\u2029' ||
           isSpaceOrTab(c);
}

std::string trimSpacesAndTabs(std::string_view utf8) {
    return trim(utf8, isSpaceOrTab);
}

std::string trimWhitespaceAndNewlines(std::string_view utf8) {
    return trim(utf8, isWhitespaceOrNewline);
}

std::string oneLine(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Going byte by byte cannot hit the inside of a character, as every byte of a multi-byte
    // sequence is 0x80 or above. The output can outgrow the reserve, since a line feed becomes
    // five bytes.
    for (const char c : utf8) {
        if (c == '\r') {
            out += ' ';
        } else if (c == '\n') {
            out += " \u23ce ";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace tandro::text
