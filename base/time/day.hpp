#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// A calendar day as a count of days since 1970-01-01 on the proleptic Gregorian calendar. Unlike an instant
/// (WallTime, nanoseconds, about 1678 to 2262) it holds any day of the years 0000 to 9999 a text can name.
using Day = std::chrono::sys_days;

namespace calendar_day {

/// Exactly "yyyy-MM-dd" in ASCII digits, a day that exists: "2026-02-30", "2026-13-01", "2026-2-3", a sign or
/// anything around the day give nothing, never a neighbouring day.
std::optional<Day> parse(std::string_view text);

/// The day of a service date: "yyyy-MM-dd" alone or as the date part of an internet date-time
/// ("2026-03-04T09:30:00Z"), the same calendar day in every zone.
std::optional<Day> leading(std::string_view text);

/// "yyyy-MM-dd"; years outside 0000 to 9999 are written with their sign and digits.
std::string format(Day day);

/// A year, month and day that exist, as a day; nothing for "February 30" or month 13.
std::optional<Day> make(int year, int month, int day);

} // namespace calendar_day

} // namespace tandro
