#include "base/text/domain_label.hpp"

#include "base/text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>
#include <string>

namespace tandro::text {

namespace {

struct SpoofCloser {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};
using Checker = std::unique_ptr<USpoofChecker, SpoofCloser>;

Checker openChecker(std::int32_t checks) {
    UErrorCode status = U_ZERO_ERROR;
    Checker checker(uspoof_open(&status));
    if (U_FAILURE(status))
        return nullptr;
    uspoof_setChecks(checker.get(), checks, &status);
    if (checks & USPOOF_RESTRICTION_LEVEL)
        uspoof_setRestrictionLevel(checker.get(), USPOOF_HIGHLY_RESTRICTIVE);
    return U_FAILURE(status) ? nullptr : std::move(checker);
}

bool plainAscii(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

// Whether the text has a letter of the Latin script (after the check above, then all its letters are Latin:
// "café" reads as itself).
bool latin(std::u16string_view s) {
    for (std::int32_t i = 0, n = static_cast<std::int32_t>(s.size()); i < n;) {
        UChar32 c = 0;
        U16_NEXT(s.data(), i, n, c);
        UErrorCode status = U_ZERO_ERROR;
        if (uscript_getScript(c, &status) == USCRIPT_LATIN && U_SUCCESS(status))
            return true;
    }
    return false;
}

// Whether every character of the text shows: no format character (a zero-width space or joiner, a direction
// mark), no control, no space.
bool visible(std::u16string_view s) {
    for (std::int32_t i = 0, n = static_cast<std::int32_t>(s.size()); i < n;) {
        UChar32 c = 0;
        U16_NEXT(s.data(), i, n, c);
        const auto type = static_cast<UCharCategory>(u_charType(c));
        if (type == U_FORMAT_CHAR || type == U_CONTROL_CHAR || u_isUWhiteSpace(c))
            return false;
    }
    return true;
}

} // namespace

bool showsAsItself(std::string_view label) {
    const std::u16string text = toUtf16(label);
    if (text.empty() || text.find(u'\uFFFD') != std::u16string::npos || !visible(text))
        return false;
    // A checker per call: ICU's checkers are not to be shared between threads while they are changed.
    const Checker checker = openChecker(USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS);
    if (!checker)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t found =
        uspoof_check2(checker.get(), text.data(), static_cast<std::int32_t>(text.size()), nullptr, &status);
    if (U_FAILURE(status) || found != 0)
        return false;
    if (plainAscii(text) || latin(text))
        return true;
    // A label of another script whose look is a plain Latin one passes for that name.
    const Checker skeletons = openChecker(USPOOF_CONFUSABLE);
    if (!skeletons)
        return false;
    std::u16string skeleton(text.size() * 4 + 8, u'\0');
    const std::int32_t length =
        uspoof_getSkeleton(skeletons.get(), 0, text.data(), static_cast<std::int32_t>(text.size()),
                           skeleton.data(), static_cast<std::int32_t>(skeleton.size()), &status);
    if (U_FAILURE(status))
        return false;
    skeleton.resize(static_cast<std::size_t>(length));
    return !plainAscii(skeleton);
}

} // namespace tandro::text
