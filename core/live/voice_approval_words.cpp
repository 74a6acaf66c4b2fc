/*
 * Cleans a phrase by walking whole UTF-8 characters inward from both ends, then lower-cases the
 * slice left between, so “Yes, send it!” becomes yes, send it.
 */
#include "core/live/voice_approval_words.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <unicode/utf8.h>

namespace tandro {

namespace {

// ICU's macros give a negative value for malformed UTF-8. That is not stripped, so trimming stops
// there and the cast never sees a negative.
bool strips(UChar32 c) {
    return c == '.' || c == '!' || c == '?' || c == '"' || c == 0x201C || c == 0x201D ||
           (c >= 0 && text::isWhitespaceOrNewline(static_cast<char32_t>(c)));
}

} // namespace

std::string VoiceApprovalWords::spoken(std::string_view text) {
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(text.data(), next, length, c);
        if (!strips(c)) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    // Bounded by begin, so text made up wholly of strippable characters comes out empty.
    while (end > begin) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(text.data(), begin, previous, c);
        if (!strips(c)) {
            break;
        }
        end = previous;
    }
    return text::lowercased(
        text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

} // namespace tandro
