#pragma once

#include "base/text/locale.hpp"
#include "base/time/day.hpp"
#include "base/time/wall_time.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tandro::text {

enum class DateStyle { none, short_, medium, long_, full };

/// Formats instants in one locale and time zone. Building one is costly, formatting cheap: keep a formatter
/// for repeated use. Safe to share between threads. Unknown time-zone identifiers throw
/// std::invalid_argument.
class DateFormatter {
public:
    /// The locale's best pattern for a skeleton of fields ("MMMd", "EEE", "jmm", "EEEEMMMd"...).
    static DateFormatter fromSkeleton(std::string_view skeleton, const Locale& locale,
                                      std::string_view timeZoneId);
    /// The locale's date and time styles; both none formats as empty text.
    static DateFormatter fromStyles(DateStyle date, DateStyle time, const Locale& locale,
                                    std::string_view timeZoneId);
    /// A fixed pattern ("yyyy-MM-dd"), usually with Locale::posix().
    static DateFormatter fromPattern(std::string_view pattern, const Locale& locale,
                                     std::string_view timeZoneId);

    std::string format(WallTime time) const;
    /// A calendar day, the same day whatever the zone (any clock fields show its noon there); days before
    /// 1582 stay on the Gregorian calendar.
    std::string format(Day day) const;
    /// The ICU pattern in use.
    const std::string& pattern() const;

private:
    struct State;
    explicit DateFormatter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

/// One-off: fromSkeleton(...).format(time).
std::string formatDate(WallTime time, std::string_view skeleton, const Locale& locale,
                       std::string_view timeZoneId);
/// One-off: fromSkeleton(skeleton, locale, "UTC").format(day).
std::string formatDay(Day day, std::string_view skeleton, const Locale& locale);

} // namespace tandro::text
