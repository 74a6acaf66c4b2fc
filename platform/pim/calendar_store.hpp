#pragma once

#include "base/time/wall_time.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tandro::platform {

class DesktopFacts;

/// One occurrence of an event, as a calendar holds it.
struct CalendarEvent {
    std::optional<std::string> title;
    /// The title of its calendar.
    std::string calendar;
    bool allDay = false;
    WallTime start{};
    WallTime end{};
    std::optional<std::string> location;
    std::optional<std::string> url;
    std::optional<std::string> notes;
    /// Each attendee's name, none for an attendee without one, in the event's order.
    std::vector<std::optional<std::string>> attendees;
    bool operator==(const CalendarEvent&) const = default;
};

/// A task list.
struct ReminderList {
    std::string id;
    std::string title;
    bool operator==(const ReminderList&) const = default;
};

/// One task of a task list.
struct Reminder {
    std::optional<std::string> title;
    /// The title of its list.
    std::string list;
    bool completed = false;
    /// None without a due date.
    std::optional<WallTime> due;
    std::optional<std::string> notes;
    bool operator==(const Reminder&) const = default;
};

/// The person's calendars and task lists, read only. Blocking; any thread.
class CalendarStore {
public:
    virtual ~CalendarStore() = default;
    /// Whether calendars, and task lists, may be read: while the calendar service answers.
    virtual bool eventsAuthorized() = 0;
    virtual bool remindersAuthorized() = 0;
    /// Every occurrence that overlaps [from, to] in every enabled calendar, in the calendars' order. `cut` is
    /// set to whether the read stopped short of some (its time limit, an event's share of it, the most
    /// occurrences a calendar gives): then occurrences may be missing, and whoever shows or answers them says
    /// so.
    virtual std::vector<CalendarEvent> events(WallTime from, WallTime to, bool* cut) = 0;
    virtual std::vector<ReminderList> reminderLists() = 0;
    /// The tasks of these lists, in their order; the completed ones only when asked for.
    virtual std::vector<Reminder> reminders(const std::vector<std::string>& listIds,
                                            bool includeCompleted) = 0;
};

/// Every enabled calendar and task list of Evolution Data Server.
std::shared_ptr<CalendarStore> makeEdsCalendarStore(std::shared_ptr<DesktopFacts> facts);

} // namespace tandro::platform
