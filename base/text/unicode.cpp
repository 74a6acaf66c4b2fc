#include "base/text/unicode.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace tandro::text {

namespace {

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toStd(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace

std::u16string toUtf16(std::string_view utf8) {
    const auto u = fromUtf8(utf8);
    return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

std::string toUtf8(std::u16string_view utf16) {
    return toStd(icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size())));
}

std::string nfc(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* norm = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("ICU NFC normaliser unavailable");
    }
    const auto src = fromUtf8(utf8);
    if (norm->isNormalized(src, status) && U_SUCCESS(status)) {
        return std::string(utf8);
    }
    status = U_ZERO_ERROR;
    auto out = norm->normalize(src, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("NFC normalisation failed");
    }
    return toStd(out);
}

} // namespace tandro::text
