/*
 * Formats the service's day for display; text that gives no day is shown as it came instead of
 * being lost.
 */
#include "TandroApp/kit/service_day.hpp"

#include "base/text/date_formatter.hpp"
#include "base/text/leading_day.hpp"
#include "base/time/day.hpp"

namespace tandro::ServiceDay {

std::string shortDay(const std::optional<std::string>& text, const text::Locale& locale) {
    if (!text)
        return "";
    const auto day = text::leadingDay(*text);
    return day ? text::formatDay(*day, "MMMd", locale) : *text;
}

} // namespace tandro::ServiceDay
