#pragma once

#include "base/json/json.hpp"
#include "base/time/wall_time.hpp"
#include "core/glance/waiting_icon.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro {

namespace glance {
// Nothing calls this yet: the glance surfaces (the tray's day at a glance) will.
struct Event {
    std::string title;
    double start = 0; ///< milliseconds since 1970
    double end = 0;   ///< milliseconds since 1970
    bool allDay = false;

    WallTime startDate() const;
    WallTime endDate() const;
    bool operator==(const Event&) const = default;
};

struct Reminder {
    std::string id;
    std::string text;
    double dueAt = 0; ///< milliseconds since 1970

    WallTime dueDate() const;
    bool operator==(const Reminder&) const = default;
};

struct Waiting {
    std::string title;
    std::string kind;

    WaitingIcon icon() const { return WaitingIcon(kind); }
    bool operator==(const Waiting&) const = default;
};

/// What comes next: an event or a reminder.
struct UpNext : std::variant<Event, Reminder> {
    using variant::variant;

    /// The event's title, or the reminder's text.
    const std::string& title() const;
    /// The event's start, or the reminder's due time.
    WallTime date() const;
    /// The event's flag; never for a reminder.
    bool allDay() const;
    bool isReminder() const { return std::holds_alternative<Reminder>(*this); }
};
} // namespace glance

/// The compact snapshot of the person's day a glanceable surface shows.
struct Glance {
    using Event = glance::Event;
    using Reminder = glance::Reminder;
    using Waiting = glance::Waiting;
    using UpNext = glance::UpNext;

    std::vector<Event> events;
    std::vector<Reminder> reminders;
    std::int64_t pending = 0;
    std::vector<std::string> approvals;
    std::optional<std::vector<Waiting>> waiting;
    double at = 0;

    bool operator==(const Glance&) const = default;

    /// The next timed event still under way or ahead, or the next reminder ahead, whichever is earlier (the
    /// event on a tie); failing both, the first all-day event not yet over.
    std::optional<UpNext> next(WallTime after) const;
    /// When the content next changes: the first `limit` distinct starts, ends and due times after the given
    /// time, ascending, each one second late.
    std::vector<WallTime> changes(WallTime after, std::size_t limit) const;
    /// The waiting items in the order of `approvals`.
    std::vector<Waiting> waitingItems() const;
};

} // namespace tandro

BOOST_DESCRIBE_STRUCT(tandro::glance::Event, (), (title, start, end, allDay))
BOOST_DESCRIBE_STRUCT(tandro::glance::Reminder, (), (id, text, dueAt))
BOOST_DESCRIBE_STRUCT(tandro::glance::Waiting, (), (title, kind))
BOOST_DESCRIBE_STRUCT(tandro::Glance, (), (events, reminders, pending, approvals, waiting, at))
