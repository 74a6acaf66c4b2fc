#pragma once

#include "base/time/wall_time.hpp"
#include "platform/pim/calendar_store.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro::device {

/// Read-only glances at the person's calendars and reminders for a host of assistant tools: the events of
/// a range and the reminders as text lines, the next and the current event of today. Every read first
/// checks the access, and every answer says when the calendar was read only in part. Blocking; any thread.
class EventKitBridge {
public:
    /// A glance's answer, and whether the calendar was read only in part: then an event may be missing from
    /// it, and no answer is no proof that there is none.
    template <typename T> struct Glance {
        std::optional<T> answer;
        bool readInPart = false;
        bool operator==(const Glance&) const = default;
    };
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

    /// The sentence that ends an answer of events read only in part.
    static constexpr const char* readInPartLine =
        "The calendar was read only in part: some events may be missing.";

    /// The line that ends an answer of more than `lineCap` lines read: how many of them are listed, and how
    /// many were left out ("Only the first 200 of 300 events are listed: 100 more were left out.").
    static std::string leftOutLine(std::size_t listed, std::size_t read, const char* what);

    /// One line per event, by start, at most `lineCap` of them and then `leftOutLine` when more were read,
    /// and `readInPartLine` last when the calendar was read only in part; throws DeviceDataError without
    /// access or for a range of over 400 days.
    std::string events(WallTime from, WallTime to) const;
    Glance<NextStart> nextEventStart(WallTime now) const;
    Glance<std::string> currentEventTitle(WallTime at) const;
    Glance<NextEvent> nextEvent(WallTime now) const;
    /// One line per reminder, by due date (undated last), at most `lineCap` and then `leftOutLine`; throws
    /// DeviceDataError without access.
    std::string reminders(const std::optional<std::string>& list, bool includeCompleted) const;

    /// 23:59:59 of the day of `now` in the system's time zone.
    static WallTime endOfToday(WallTime now);

private:
    std::shared_ptr<platform::CalendarStore> store_;
};

} // namespace tandro::device
