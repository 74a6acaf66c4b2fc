#pragma once

// Times as libical holds them, read as the calendar readers count them: seconds since 1970 of an instant, and
// of a clock face (a date and time of day read as if in UTC), on the proleptic Gregorian calendar. Shared by
// the pieces of the calendar reading (ical_reading.cpp, ical_rule.cpp, ical_exceptions.cpp), which own the
// times they pass.
#include "platform/pim/calendar_store.hpp"

#include <libecal/libecal.h>

#include <cstdint>
#include <ctime>
#include <optional>

namespace tandro::platform::ical {

/// The instant of a count of seconds, none outside what nanoseconds since 1970 hold (1677 to 2262).
std::optional<WallTime> fromTimeT(time_t seconds);
time_t toTimeT(WallTime time);
/// Sums and products held at the ends: the expansion's spans (500 of a yearly rule's steps, a start centuries
/// before the window) are more than nanoseconds hold.
std::int64_t plus(std::int64_t a, std::int64_t b);
std::int64_t times(std::int64_t a, std::int64_t b);
/// The instant of a count of seconds, held to the ends of what an instant holds.
WallTime heldInstant(std::int64_t seconds);
/// The system's zone, in which floating times are read (libical's built-in one, UTC when it has none).
ICalTimezone* localZone();
/// The seconds since 1970 of a time's clock face (its date and time of day, read as if in UTC).
std::int64_t faceSeconds(ICalTime* time);
/// Sets a time's clock face to that of a count of seconds since 1970 (a date keeps no time of day).
void setFace(ICalTime* time, std::int64_t faceIn);
/// A new time in UTC (the caller releases it).
ICalTime* utcTime(std::int64_t seconds);
/// A zone's offset from UTC at an instant (seconds since 1970). A built-in zone (a zone of the system's) is
/// read by the system's zone data, as the C library reads it.
int offsetAt(ICalTimezone* zone, std::int64_t seconds);
/// `copy` of a built-in zone is read as the built-in one is, by the system's zone data.
void readAsTheBuiltIn(ICalTimezone* copy, ICalTimezone* builtIn);
/// Its clock face less its zone's offset there, read as RFC 5545 reads a local time: one that occurs twice
/// (as the clocks go back) is the first, one the clocks skip is read with the offset before the change.
/// (libical reads both with the offset after it.) A date starts at midnight; a time without a zone is the
/// local one's.
std::int64_t zonedSeconds(ICalTime* time);
std::optional<WallTime> instant(ICalTime* time);
/// Whether a time is one a calendar can hold: a day of its month on the Gregorian calendar, a time of day (a
/// 2000-01-00 is none, nor libical's 1700-02-29).
bool written(ICalTime* time);
/// The day of a face (days since 1970, counted down before it).
std::int64_t dayOfFace(std::int64_t face);

} // namespace tandro::platform::ical
