#pragma once

// libical's rules read for the program: each taken from its property's own text (RFC 7529's RSCALE read
// there), its parts as the walk reads them, its end; and the notes the reading leaves in the log. Owned by
// the calendar reading (ical_reading.cpp, ical_exceptions.cpp), which releases each rule it takes.
#include "platform/pim/rule_walk.hpp"

#include "base/log/logger.hpp"

#include <libecal/libecal.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tandro::platform::ical {

/// The calendar readers' log.
const log::Logger& calendarLog();
/// Whether a note of `key` is the first in the process (a few hundred kept: a calendar read again and again
/// notes each of its forms once).
bool firstNote(const std::string& key);
/// A rule of its own (the caller releases it), read from its property's text while the property lives:
/// libical-glib's rule of a property is a bare copy whose RSCALE text the property owns and frees with it.
/// RSCALE=GREGORIAN (RFC 7529's default calendar) reads as the rule without it, its SKIP kept (`skipOf`); a
/// rule of another calendar is none, noted in the log, and so is one naming a leap month. `kind` names it in
/// the notes.
ICalRecurrence* ownRule(ICalProperty* line, const char* kind);
/// The SKIP `ownRule` read of a rule of its own (OMIT for any other).
Skip skipOf(ICalRecurrence* rule);

/// A rule's list (BYDAY, BYHOUR, …), read entry by entry.
using RuleList = gshort (*)(ICalRecurrence*, guint);

/// Whether the rule gives the list at all.
inline bool listed(ICalRecurrence* rule, RuleList at) {
    return at(rule, 0) != I_CAL_RECURRENCE_ARRAY_MAX;
}

/// A rule's parts as the walk of its own reads them (its own rule, see `ownRule`); none for a rule of a month
/// or a weekday the walk does not know, or of no frequency it knows.
std::optional<RuleParts> partsOf(ICalRecurrence* rule);
/// Whether a rule never falls: no day of any year passes its lists of months, days of the month and days
/// of the year (a 30 February, a 366th day in January, a 1 March that is no 100th day), and such a day is
/// no occurrence (RFC 5545 3.3.10). libical would search for one day by day, or second by second.
bool neverFalls(ICalRecurrence* rule);

/// A rule's end (its UNTIL) as the walk reads it: the last face it leaves (a day's: its whole day), or in
/// UTC the last instant; neither without one.
struct RuleEnd {
    std::optional<std::int64_t> face;
    std::optional<std::int64_t> instant;
    explicit RuleEnd(ICalRecurrence* rule);
    bool any() const { return face || instant; }
};

} // namespace tandro::platform::ical
