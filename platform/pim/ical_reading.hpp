#pragma once

#include "platform/pim/calendar_store.hpp"

#include <functional>
#include <string>
#include <vector>

// The one reading of iCalendar components, shared by the calendar backend and its fake.
struct _ICalComponent;
struct _ICalTime;

namespace tandro::platform::ical {

/// The occurrences of one event (its recurrences expanded) that overlap [from, to]; floating times are
/// in the system's time zone.
std::vector<CalendarEvent> occurrences(_ICalComponent* event, const std::string& calendar, WallTime from,
                                       WallTime to);
/// One occurrence of an event, from `start` to `end`.
CalendarEvent occurrence(_ICalComponent* event, const std::string& calendar, _ICalTime* start,
                         _ICalTime* end);
/// A task as a reminder of the list.
Reminder reminder(_ICalComponent* task, const std::string& list);
/// The VEVENT or VTODO components of an iCalendar text (a VCALENDAR or a single component), each handed to
/// `visit`; a text that does not parse gives none.
void eachComponent(const std::string& text, bool tasks, const std::function<void(_ICalComponent*)>& visit);

} // namespace tandro::platform::ical
