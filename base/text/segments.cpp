/*
 * Cuts text into grapheme clusters or sentences with ICU break iterators, and classifies
 * characters by their Unicode properties. Both cutting functions share one loop and differ in the
 * iterator factory and the locale they pass. The classifiers decode UTF-8 in place and need no
 * conversion.
 */
#include "base/text/segments.hpp"

#include "base/icu/icu_support.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <memory>

namespace tandro::text {

using icu_support::check;
using icu_support::fromUtf8;
using icu_support::toStd;

namespace {

std::vector<std::string> split(std::string_view utf8,
                               icu::BreakIterator* (*make)(const icu::Locale&, UErrorCode&),
                               const icu::Locale& locale) {
    std::vector<std::string> out;
    if (utf8.empty()) {
        return out;
    }
    const icu::UnicodeString text = fromUtf8(utf8);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(make(locale, status));
    check(status, "break iterator");
    // The iterator works on this string without owning it, so text must stay alive and unchanged
    // until the loop ends.
    it->setText(text);
    int32_t start = it->first();
    // Every piece starts where the last one ended, so nothing is lost between them: "ab" has the
    // boundaries 0, 1 and 2 and gives "a" and "b".
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        out.push_back(toStd(text.tempSubStringBetween(start, end)));
    }
    return out;
}

icu::BreakIterator* characters(const icu::Locale& locale, UErrorCode& status) {
    return icu::BreakIterator::createCharacterInstance(locale, status);
}

icu::BreakIterator* sentenceBreaks(const icu::Locale& locale, UErrorCode& status) {
    return icu::BreakIterator::createSentenceInstance(locale, status);
}

} // namespace

std::vector<std::string> graphemes(std::string_view utf8) {
    return split(utf8, characters, icu::Locale::getRoot());
}

std::vector<std::string> sentences(std::string_view utf8, const Locale& locale) {
    // With the locale's standard suppressions, "Mr." and the like end no sentence.
    icu::Locale icuLocale(locale.identifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    icuLocale.setKeywordValue("ss", "standard", status);
    return split(utf8, sentenceBreaks, icuLocale);
}

bool isLetterOrDigit(char32_t c) {
    // The category becomes a single bit, so one mask tests all letter and number categories,
    // including those of "½" and "Ⅻ".
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool containsLetterOrDigit(std::string_view utf8) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(utf8.data()), i, length, c);
        // An ill-formed sequence gives a negative c, but U8_NEXT has already moved i past it, so
        // the scan goes on with what follows.
        if (c >= 0 && isLetterOrDigit(static_cast<char32_t>(c))) {
            return true;
        }
    }
    return false;
}

bool isNumber(std::string_view character) {
    if (character.empty()) {
        return false;
    }
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(character.data(), i, static_cast<int32_t>(character.size()), c);
    // The numeric type reaches further than the number categories: "三" is a letter by category and
    // still counts here. Code points after the first, such as a combining mark, are not looked at.
    return c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace tandro::text
