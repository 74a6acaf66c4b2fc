#pragma once

// One event's expansion, shared by its two parts: libical's, bounded by the piece (`expanded`,
// ical_reading.cpp), and the program's walk of the rules it reads and the driver that walks it piece by piece
// within the read's shares (`walkedHere`, ical_walked.cpp). Owned by `occurrences` (ical_reading.cpp), which
// makes an `Event` for each event it reads and expands each of its rules through `expanded`.
#include "platform/pim/calendar_store.hpp"
#include "platform/pim/ical_exceptions.hpp"
#include "platform/pim/ical_reading.hpp"
#include "platform/pim/ical_time.hpp"
#include "platform/pim/rule_walk.hpp"

#include <libecal/libecal.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tandro::platform::ical {

/// The zones of one event's calendar (ical_reading.cpp).
class Zones;

/// How long each occurrence lasts: a span on the clock face (days from date to date, a duration's days and
/// weeks), then an exact one (from a start to an end time, a duration's hours and less).
struct Length {
    std::int64_t face = 0;
    std::int64_t exact = 0;
    std::int64_t total() const { return plus(face, exact); }
};

/// Faces lie less than this from the instants they name, in any zone and across summer time.
constexpr std::int64_t faceSpare = 2 * 86400;

/// One event's expansion: its zones, what its occurrences share, their length, where it starts.
struct Event {
    ICalComponent* base;
    Zones* zones;
    const CalendarEvent* shared;
    Length length;
    std::int64_t origin;
    const Expansion* expansion;
    std::size_t* walked;
    Exceptions* exceptions;
    /// Its times are in a zone whose clocks may change (not in UTC).
    bool zoned;
    /// Its start in the zone its TZID names.
    ICalTime* first;
};

/// The occurrence starting at `start` (zoned as the expansion gives it); none when no instant holds either
/// end. Its end is counted on from its start on the Gregorian calendar, not taken from libical.
std::optional<CalendarEvent> occurrenceAt(const CalendarEvent& shared, ICalTime* start, const Length& length);
/// Two lists of occurrences together, in order, each start once, the first `cap` of them.
std::vector<CalendarEvent> mergedOnce(std::vector<CalendarEvent> a, std::vector<CalendarEvent> b,
                                      std::size_t cap);
/// The occurrences of `event.base` with one rule (or none) that overlap [from, to], in order, at most `cap`;
/// `stopped` turns true when the read or the event's share ended it.
std::vector<CalendarEvent> expanded(const Event& event, ICalRecurrence* rule, WallTime from, WallTime to,
                                    std::size_t cap, bool& stopped);
/// The occurrences of `event.base` with a rule the walk reads, walked here piece by piece within `expanded`'s
/// bounds and shares, as RFC 5545 reads it (with RFC 7529's SKIP); its start and RDATEs are still libical's.
/// A counted rule of seconds, minutes or hours that no part limits is counted on to the window at once;
/// any other counted rule is walked from its start, 20000 of its steps (days, or periods within a day) a
/// piece, its occurrences before the window only counted (a rule of seconds, minutes or hours a whole day at
/// a time), as far as the event's share allows: past that,
/// noted in the log, its occurrences are not read and the read is cut. An uncounted rule passes at once over
/// the run of its faces an exception rule of every second leaves out whole (a day, an hour, a minute at a
/// time).
std::vector<CalendarEvent> walkedHere(const Event& event, ICalRecurrence* rule, const RuleParts& parts,
                                      WallTime from, WallTime to, std::size_t cap, bool& stopped);

} // namespace tandro::platform::ical
