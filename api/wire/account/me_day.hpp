#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The person's day as the personal space sends it; the day overview's `me` part carries the same shapes.

namespace tandro {

namespace me_day {

/// Why the personal space waits for the person's own key.
struct Reason : json::OpenString<Reason> {
    using OpenString::OpenString;
    static constexpr Constant workAddress{"work_address"};
    static constexpr Constant noKey{"no_key"};
    static constexpr std::array known{workAddress, noKey};
};

/// The span of booking times an event closes.
struct Closed {
    std::string from;
    std::string to;

    bool operator==(const Closed&) const = default;
};

BOOST_DESCRIBE_STRUCT(Closed, (), (from, to))

} // namespace me_day

namespace me_today {

/// The person's day.
struct Variant1 {
    struct Event {
        /// The span of booking times the event closes.
        using Closed = me_day::Closed;

        std::string id;
        std::string title;
        std::string start;
        std::string end;
        bool allDay;
        json::Nullable<Closed> closed;
        /// The booking times around the event have been opened again.
        bool opened;

        bool operator==(const Event&) const = default;
    };
    struct Reminder {
        std::string id;
        std::string text;
        std::string dueAt;
        std::string createdAt;

        bool operator==(const Reminder&) const = default;
    };

    bool open;
    std::string timeZone;
    /// A calendar date, year-month-day.
    std::string day;
    bool evening;
    std::vector<Event> events;
    /// Present when the person's calendar is out of date: when it was last brought up to date.
    json::Nullable<std::string> staleSince;
    std::vector<Reminder> reminders;
    std::int64_t due;

    bool operator==(const Variant1&) const = default;
};

/// The day while the space is closed.
struct Variant2 {
    using Reason = me_day::Reason;

    bool open;
    Reason reason;

    bool operator==(const Variant2&) const = default;
};

BOOST_DESCRIBE_STRUCT(Variant1::Event, (), (id, title, start, end, allDay, closed, opened))
BOOST_DESCRIBE_STRUCT(Variant1::Reminder, (), (id, text, dueAt, createdAt))
BOOST_DESCRIBE_STRUCT(Variant1, (), (open, timeZone, day, evening, events, staleSince, reminders, due))
BOOST_DESCRIBE_STRUCT(Variant2, (), (open, reason))

} // namespace me_today

} // namespace tandro
