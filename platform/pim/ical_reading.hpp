#pragma once

#include "platform/pim/calendar_store.hpp"
#include "platform/pim/ical_zone_list.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one reading of iCalendar components, shared by the calendar backend and its fake: the read's zones,
// the expansion of an event's rules (the program's walk, rule_walk.cpp, driven here piece by piece, and
// libical's, bounded by the piece), and the texts. Owned by the calendar store (eds_calendar_store.cpp) and
// the fake, which read each component on one thread at a time.
struct _ICalComponent;
struct _ICalTimezone;

namespace tandro::platform::ical {

/// The time zones one read of a calendar names, found once for the whole read (one thread's): the built-in
/// ones, and those only the calendar service knows. The service is asked before the reading, a lookup at a
/// time: `unknownNames` gives what to ask, `learn` keeps the answers, and the reading never waits on the
/// service.
class ReadZones {
public:
    ReadZones();
    ~ReadZones();
    ReadZones(const ReadZones&) = delete;
    ReadZones& operator=(const ReadZones&) = delete;

    /// The TZIDs the component names that neither its VCALENDAR nor the built-in zones define, each once
    /// in the read (libical's work: in its turn). Each is first matched among the built-in zones as the
    /// service's client matches it (which may lengthen their list, then), and every built-in zone is loaded,
    /// so that the client's own lookup of it only reads the list.
    std::vector<std::string> unknownNames(_ICalComponent* component);
    /// The service's zone of a name (none: it knows none), lent for the read's life.
    void learn(const std::string& tzid, _ICalTimezone* zone);

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

/// Bounds on expanding an event's recurrences.
struct Expansion {
    /// At most this many occurrences.
    std::size_t cap = 5000;
    /// Asked now and then while the expansion runs; true ends it with what it has.
    std::function<bool()> stop;
    /// The read's zones (those the service gave too); none: the zones of the VCALENDAR the event was read
    /// in, and the built-in ones.
    ReadZones* zones = nullptr;
    /// This event's share of the read: asked after each piece of the expansion (the first is always walked
    /// whole); true ends this event's expansion with the occurrences it found.
    std::function<bool()> spent;
    /// Asked between two pieces of the expansion, outside the library: lets the other reads waiting have
    /// their turn first; false ends the expansion with what it has (the read ended meanwhile).
    std::function<bool()> pause;
    /// Set true when the expansion stopped short of the window (the read ended, the event's share was spent,
    /// the cap was reached): occurrences may be missing. Left alone otherwise.
    bool* cut = nullptr;
};
/// The occurrences of one event (every one of its rules expanded, as RFC 5545 reads it wherever the walk of
/// the rule's own reads it, less what its EXDATEs and EXRULEs give) that overlap [from, to], in order, each
/// start once, within the bounds; each time in the zone its TZID names, floating times in the system's time
/// zone. Occurrences whose start or end no instant holds (before 1677 or after 2262) are left out.
std::vector<CalendarEvent> occurrences(_ICalComponent* event, const std::string& calendar, WallTime from,
                                       WallTime to, const Expansion& expansion = {});
/// The seconds since 1970 of a detached occurrence's RECURRENCE-ID, in the zone it names and counted on the
/// proleptic Gregorian calendar, as occurrences' starts are; none without one.
std::optional<std::int64_t> recurrenceSeconds(_ICalComponent* event, ReadZones* zones = nullptr);
/// A task as a reminder of the list; its due time in the zone it names (`zones` as in `Expansion`).
Reminder reminder(_ICalComponent* task, const std::string& list, ReadZones* zones = nullptr);
/// The VEVENT or VTODO components of an iCalendar text (a VCALENDAR or a single component), each handed to
/// `visit`; a text that does not parse gives none.
void eachComponent(const std::string& text, bool tasks, const std::function<void(_ICalComponent*)>& visit);

} // namespace tandro::platform::ical
