/*
 * Hands the "jmm" pattern to the formatter with the caller's locale and zone.
 */
#include "TandroApp/me/me_words.hpp"

#include "base/text/date_formatter.hpp"

namespace tandro::me {

std::string clockText(WallTime time, std::string_view zone, const text::Locale& locale) {
    return text::formatDate(time, "jmm", locale, zone);
}

} // namespace tandro::me
