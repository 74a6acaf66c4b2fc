#pragma once

#include "platform/pim/calendar_store.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The one reading of iCalendar components, shared by the calendar backend and its fake.
struct _ICalComponent;

namespace tandro::platform::ical {

/// Bounds on expanding an event's recurrences.
struct Expansion {
    /// At most this many occurrences.
    std::size_t cap = 5000;
    /// Asked now and then while the expansion runs; true ends it with what it has.
    std::function<bool()> stop;
    /// The calendar (an ECalClient) whose time zones the event's TZIDs name; none: the zones of the
    /// VCALENDAR the event was read in, and the built-in ones.
    void* calendarClient = nullptr;
    /// This event's share of the read: asked after each piece of the expansion (the first is always walked
    /// whole); true ends this event's expansion with the occurrences it found.
    std::function<bool()> spent;
};
/// The occurrences of one event (every one of its rules expanded) that overlap [from, to], in order, each
/// start once, within the bounds; each time in the zone its TZID names, floating times in the system's time
/// zone. Occurrences whose start or end no instant holds (before 1677 or after 2262) are left out.
std::vector<CalendarEvent> occurrences(_ICalComponent* event, const std::string& calendar, WallTime from,
                                       WallTime to, const Expansion& expansion = {});
/// The seconds since 1970 of a detached occurrence's RECURRENCE-ID, in the zone it names and counted on the
/// proleptic Gregorian calendar, as occurrences' starts are; none without one.
std::optional<std::int64_t> recurrenceSeconds(_ICalComponent* event, void* calendarClient);
/// A task as a reminder of the list; its due time in the zone it names (`calendarClient` as in `Expansion`).
Reminder reminder(_ICalComponent* task, const std::string& list, void* calendarClient = nullptr);
/// The VEVENT or VTODO components of an iCalendar text (a VCALENDAR or a single component), each handed to
/// `visit`; a text that does not parse gives none.
void eachComponent(const std::string& text, bool tasks, const std::function<void(_ICalComponent*)>& visit);

} // namespace tandro::platform::ical
