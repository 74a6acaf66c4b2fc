/*
 * Joins strings with ICU's wide list patterns, opening a formatter for each call and converting
 * from UTF-8 and back around it.
 */
#include "base/text/list_format.hpp"

#include "base/icu/icu_support.hpp"

#include <unicode/listformatter.h>

#include <memory>

namespace tandro::text {

using icu_support::check;
using icu_support::fromUtf8;
using icu_support::toStd;

std::string formatList(const std::vector<std::string>& items, const Locale& locale, ListType type) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
        icu::Locale(locale.identifier().c_str()),
        type == ListType::or_ ? ULISTFMT_TYPE_OR : ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    check(status, "list format");
    // ICU takes the items as one contiguous array of its own strings, so they are converted up
    // front.
    std::vector<icu::UnicodeString> parts;
    parts.reserve(items.size());
    for (const auto& item : items) {
        parts.push_back(fromUtf8(item));
    }
    icu::UnicodeString out;
    // No items leave `out` empty, and a single item comes out unchanged.
    formatter->format(parts.data(), static_cast<int32_t>(parts.size()), out, status);
    check(status, "list format");
    return toStd(out);
}

} // namespace tandro::text
