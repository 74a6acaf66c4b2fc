/*
 * Converts, normalises, counts, cuts and case-maps UTF-8 text through ICU. Work on grapheme
 * clusters goes through one break iterator per thread, set directly on the UTF-8 bytes so that its
 * positions can be used to cut them. Case mapping goes through a single helper, and all
 * comparisons that ignore case rest on the same folding, so they agree with each other. ICU
 * failures are raised as exceptions and not returned.
 */
#include "base/text/unicode.hpp"

#include "base/icu/icu_support.hpp"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tandro::text {

using icu_support::check;
using icu_support::fromUtf8;
using icu_support::toStd;

namespace {

// ICU owns both instances and keeps them, so the reference stays valid and must not be deleted.
const icu::Normalizer2& normalizer(bool compose) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* norm =
        compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU normaliser unavailable");
    }
    return *norm;
}

// Breaking is costly to set up, so each thread keeps one iterator and points it at new text.
icu::BreakIterator& graphemeBreaks(std::string_view utf8, icu::LocalUTextPointer& holder) {
    // The same iterator is handed out on every call in a thread, so a caller must finish its walk
    // before anything else on that thread asks for breaks. The caller also keeps holder and the
    // bytes of utf8 alive during the walk.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        check(status, "grapheme break iterator");
        return it;
    }();
    UErrorCode status = U_ZERO_ERROR;
    holder.adoptInstead(utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    check(status, "grapheme break text");
    iterator->setText(holder.getAlias(), status);
    check(status, "grapheme break text");
    return *iterator;
}

// Byte length of the first grapheme cluster.
std::size_t firstGraphemeLength(std::string_view utf8) {
    if (utf8.empty()) {
        return 0;
    }
    icu::LocalUTextPointer holder;
    auto& it = graphemeBreaks(utf8, holder);
    it.first();
    const int32_t end = it.next();
    // The iterator starts at 0, so the first boundary after it is also the length of the first
    // cluster in bytes.
    return end == icu::BreakIterator::DONE ? utf8.size() : static_cast<std::size_t>(end);
}

enum class Casing { upper, lower, fold };

std::string mapCase(std::string_view utf8, std::string_view localeId, Casing casing) {
    std::string out;
    // The sink appends straight to out. The size is only a hint, as mapping can change the length
    // of a text.
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(utf8.size()));
    UErrorCode status = U_ZERO_ERROR;
    // ICU wants a terminated string, which a string_view does not promise, so the id is copied.
    const std::string locale(localeId);
    const auto piece = icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()));
    switch (casing) {
    case Casing::upper:
        icu::CaseMap::utf8ToUpper(locale.c_str(), 0, piece, sink, nullptr, status);
        break;
    case Casing::lower:
        icu::CaseMap::utf8ToLower(locale.c_str(), 0, piece, sink, nullptr, status);
        break;
    case Casing::fold:
        // Folding takes no locale, so localeId has no effect here.
        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, piece, sink, nullptr, status);
        break;
    }
    check(status, "case mapping");
    return out;
}

std::string mapFirstGrapheme(std::string_view utf8, std::string_view localeId, Casing casing) {
    // Only the first cluster is mapped and the rest is appended byte for byte: upper-casing "ßa"
    // this way gives "SSa". Empty text has a first length of 0 and stays empty.
    const auto n = firstGraphemeLength(utf8);
    return mapCase(utf8.substr(0, n), localeId, casing).append(utf8.substr(n));
}

} // namespace

bool drawsNothing(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    switch (static_cast<UCharCategory>(u_charType(point))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        // These are blank characters whose category does not show it. U+2800 is a symbol by
        // category and is named outright, while the ignorable property catches variation
        // selectors, which are marks, and Hangul fillers, which are letters.
        return c == 0x2800 || u_isUWhiteSpace(point) ||
               u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

std::u16string toUtf16(std::string_view utf8) {
    const auto u = fromUtf8(utf8);
    // The buffer need not be terminated, so the length is passed along with it.
    return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

std::string toUtf8(std::u16string_view utf16) {
    return toStd(icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size())));
}

std::string nfc(std::string_view utf8) {
    const icu::Normalizer2& norm = normalizer(true);
    UErrorCode status = U_ZERO_ERROR;
    const auto src = fromUtf8(utf8);
    // Most callers' text can skip the second conversion when it is already composed.
    if (norm.isNormalized(src, status) && U_SUCCESS(status)) {
        return std::string(utf8);
    }
    // A failure left over from the quick check would make normalize return at once, so the status
    // is cleared first.
    status = U_ZERO_ERROR;
    auto out = norm.normalize(src, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("NFC normalisation failed");
    }
    return toStd(out);
}

std::size_t graphemeCount(std::string_view utf8) {
    if (utf8.empty()) {
        return 0;
    }
    icu::LocalUTextPointer holder;
    auto& it = graphemeBreaks(utf8, holder);
    std::size_t count = 0;
    // The position at 0 is not counted. Each later boundary closes one cluster, so "e", U+0301 and
    // "x" count as 2.
    for (it.first(); it.next() != icu::BreakIterator::DONE;) {
        ++count;
    }
    return count;
}

std::string graphemePrefix(std::string_view utf8, std::size_t count) {
    if (count == 0 || utf8.empty()) {
        return {};
    }
    // Plain ASCII up to and with the byte after the prefix breaks after every character but CR before LF,
    // so it needs no break iterator (initials of every row of a list ask for this).
    const std::size_t checked = std::min(utf8.size(), count + 1);
    if (std::all_of(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(checked),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; })) {
        return std::string(utf8.substr(0, std::min(utf8.size(), count)));
    }
    icu::LocalUTextPointer holder;
    auto& it = graphemeBreaks(utf8, holder);
    it.first();
    int32_t end = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t next = it.next();
        // Running out of boundaries means the text has no more than i clusters, so all of it is
        // the prefix.
        if (next == icu::BreakIterator::DONE) {
            return std::string(utf8);
        }
        end = next;
    }
    return std::string(utf8.substr(0, static_cast<std::size_t>(end)));
}

std::string uppercased(std::string_view utf8, std::string_view localeId) {
    return mapCase(utf8, localeId, Casing::upper);
}

std::string lowercased(std::string_view utf8, std::string_view localeId) {
    return mapCase(utf8, localeId, Casing::lower);
}

std::string uppercasedFirst(std::string_view utf8, std::string_view localeId) {
    return mapFirstGrapheme(utf8, localeId, Casing::upper);
}

std::string lowercasedFirst(std::string_view utf8, std::string_view localeId) {
    return mapFirstGrapheme(utf8, localeId, Casing::lower);
}

std::string capitalized(std::string_view utf8, std::string_view localeId) {
    icu::UnicodeString text = fromUtf8(utf8);
    const icu::Locale locale(std::string(localeId).c_str());
    // A null break iterator means ICU's word breaks for the locale.
    text.toTitle(nullptr, locale);
    return toStd(text);
}

std::string caseFolded(std::string_view utf8) {
    return mapCase(utf8, {}, Casing::fold);
}

std::string foldedIgnoringCaseAndDiacritics(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    // Case is folded first, then NFD splits each accented letter into a base and its marks, so
    // that the loop can drop the marks: "Élan" becomes "élan", then "e", U+0301 and "lan", then
    // "elan". A letter without a decomposition, such as "ø", keeps its form.
    const auto decomposed = normalizer(false).normalize(fromUtf8(caseFolded(utf8)), status);
    check(status, "NFD normalisation");
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) {
            kept.append(c);
        }
        // A code point takes one or two UTF-16 units, so stepping by its length never lands inside
        // a surrogate pair.
        i += U16_LENGTH(c);
    }
    status = U_ZERO_ERROR;
    // NFD also takes apart what the loop keeps, such as Hangul syllables, and composing puts them
    // together again.
    const auto composed = normalizer(true).normalize(kept, status);
    check(status, "NFC normalisation");
    return toStd(composed);
}

std::weak_ordering compareCaseInsensitive(std::string_view a, std::string_view b) {
    // Byte order of well-formed UTF-8 is code point order.
    return caseFolded(a) <=> caseFolded(b);
}

bool equalsCaseInsensitive(std::string_view a, std::string_view b) {
    return compareCaseInsensitive(a, b) == 0;
}

bool containsCaseInsensitive(std::string_view haystack, std::string_view needle) {
    // find would report an empty needle at position 0, so it is turned away beforehand.
    if (needle.empty()) {
        return false;
    }
    // Folding can change lengths, so a position found here would not fit the original haystack,
    // and only whether there is a match is returned.
    return caseFolded(haystack).find(caseFolded(needle)) != std::string::npos;
}

} // namespace tandro::text
