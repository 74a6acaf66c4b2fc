#pragma once

#include "base/time/wall_time.hpp"
#include "platform/pim/calendar_store.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro::device {

/// Read-only glances at the person's calendars and reminders for a host of assistant tools: the events of
/// a range and the reminders as text lines, the next and the current event of today. Every read first
/// checks the access. Blocking; any thread.
class EventKitBridge {
public:
    struct NextStart {
        std::string title;
        WallTime start;
        bool operator==(const NextStart&) const = default;
    };
    struct NextEvent {
        std::string title;
        /// "Now, until 10:30", "In 5 min · 10:00" or the start's time.
        std::string when;
        std::optional<std::string> join;
        bool operator==(const NextEvent&) const = default;
    };

    static constexpr double longestRange = 34'560'000;
    static constexpr std::size_t lineCap = 200;

    explicit EventKitBridge(std::shared_ptr<platform::CalendarStore> store) : store_(std::move(store)) {}

    bool calendarAuthorized() const { return store_->eventsAuthorized(); }
    bool remindersAuthorized() const { return store_->remindersAuthorized(); }
    /// This desktop has no question to ask about calendars: the answer is whether they can be read.
    bool requestCalendar() const { return calendarAuthorized(); }
    bool requestReminders() const { return remindersAuthorized(); }

    /// One line per event, by start; throws DeviceDataError without access or for a range of over 400 days.
    std::string events(WallTime from, WallTime to) const;
    std::optional<NextStart> nextEventStart(WallTime now) const;
    std::optional<std::string> currentEventTitle(WallTime at) const;
    std::optional<NextEvent> nextEvent(WallTime now) const;
    /// One line per reminder, by due date (undated last); throws DeviceDataError without access.
    std::string reminders(const std::optional<std::string>& list, bool includeCompleted) const;

    /// 23:59:59 of the day of `now` in the system's time zone.
    static WallTime endOfToday(WallTime now);

private:
    std::shared_ptr<platform::CalendarStore> store_;
};

} // namespace tandro::device
