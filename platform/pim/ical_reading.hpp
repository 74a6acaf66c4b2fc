#pragma once

#include "platform/pim/calendar_store.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The one reading of iCalendar components, shared by the calendar backend and its fake.
struct _ICalComponent;
struct _ICalTime;

namespace tandro::platform::ical {

/// Bounds on expanding an event's recurrences.
struct Expansion {
    /// At most this many occurrences.
    std::size_t cap = 5000;
    /// Asked now and then while the expansion runs; true ends it with what it has.
    std::function<bool()> stop;
    /// The calendar (an ECalClient) whose time zones the event's TZIDs name; none: the built-in zones.
    void* calendarClient = nullptr;
};
/// The occurrences of one event (its recurrences expanded) that overlap [from, to], in order, within the
/// bounds; floating times are in the system's time zone. Occurrences whose start or end no instant holds
/// (before 1677 or after 2262) are left out.
std::vector<CalendarEvent> occurrences(_ICalComponent* event, const std::string& calendar, WallTime from,
                                       WallTime to, const Expansion& expansion = {});
/// One occurrence of an event, from `start` to `end`; none when no instant holds either.
std::optional<CalendarEvent> occurrence(_ICalComponent* event, const std::string& calendar, _ICalTime* start,
                                        _ICalTime* end);
/// The seconds since 1970 of a time, any year it names, counted on the proleptic Gregorian calendar (not
/// libical's, whose 1700 is a leap year); a floating time is in the system's time zone, as occurrences are.
std::int64_t secondsOf(_ICalTime* time);
/// A task as a reminder of the list.
Reminder reminder(_ICalComponent* task, const std::string& list);
/// The VEVENT or VTODO components of an iCalendar text (a VCALENDAR or a single component), each handed to
/// `visit`; a text that does not parse gives none.
void eachComponent(const std::string& text, bool tasks, const std::function<void(_ICalComponent*)>& visit);

} // namespace tandro::platform::ical
