#pragma once

#include "TandroApp/app/time_zone.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"

#include <cstdint>
#include <string>

namespace tandro {

/// The words of the person's day: clock times, dates and counts.
namespace TodayWords {

/// The time of day in the zone as the locale's short clock text ("9:30 AM", "09:30").
std::string clock(WallTime date, const TimeZone& zone, const text::Locale& locale);
/// The locale's short time-of-day style, without a date ("Updated 9:30 AM").
std::string shortTime(WallTime date, const TimeZone& zone, const text::Locale& locale);
/// The hour alone in the locale's digits, with the abbreviated day-period marker only when `marker` is set
/// ("9 AM" or "9"; "09" in a 24-hour locale either way).
std::string hour(WallTime date, const TimeZone& zone, const text::Locale& locale, bool marker);
/// Abbreviated weekday, day number and abbreviated month in the locale's order ("Sat, Dec 19").
std::string dateLine(WallTime date, const TimeZone& zone, const text::Locale& locale);

/// The count in plain digits and the singular noun for exactly 1, the plural otherwise ("1 booking",
/// "0 bookings", "1000 bookings").
std::string plural(std::int64_t count, const std::string& singular, const std::string& plural);

} // namespace TodayWords

} // namespace tandro
