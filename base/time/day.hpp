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

/// A day text as the service's clients read one: split at "-" (empty pieces dropped), the pieces that are
/// decimal integers kept, and exactly three of them the year, month and day of a day that exists. So
/// "2026-3-4" and "2026--12--24" read, "2026-02-30", "2026-03" and "2026-03-04T09:30" do not. A piece of
/// digits is a number however long: "2026-03-04-1234567890123456789" holds four and reads as none.
std::optional<Day> read(std::string_view text);

/// "yyyy-MM-dd"; years outside 0000 to 9999 are written with their sign and digits, a year before 0 with the
/// minus sign U+2212 ("\u22120001-12-31"), so that `read` takes it for no day.
std::string format(Day day);

/// A year, month and day that exist, as a day; nothing for "February 30" or month 13.
std::optional<Day> make(int year, int month, int day);

} // namespace calendar_day

} // namespace tandro
