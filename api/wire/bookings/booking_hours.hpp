#pragma once

#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A business's booking hours (time zone, each team member's week and time off, the days it is closed) and the
// writes that change them. Weekdays count 0 (Sunday) to 6; times of day are minutes after local midnight;
// days are year-month-day text.

namespace tandro {

namespace booking_hours {

/// One working range on one weekday. A weekday may have none or several.
struct Hour {
    std::int64_t weekday;
    std::int64_t startMin;
    std::int64_t endMin;

    bool operator==(const Hour&) const = default;
};

/// A member's time off or a closed day of the whole business; no minutes means the whole day. Absent
/// optionals are written as null.
struct DayOff {
    std::string id;
    /// Null for a closed day of the whole business.
    json::Nullable<std::string> userId;
    std::string date;
    json::Nullable<std::int64_t> startMin;
    json::Nullable<std::int64_t> endMin;
    json::Nullable<std::string> label;

    bool operator==(const DayOff&) const = default;
};

struct TeamItem {
    using Hour = booking_hours::Hour;
    using TimeOffItem = DayOff;

    std::string id;
    std::string name;
    bool inPortal;
    std::vector<Hour> hours;
    std::vector<TimeOffItem> timeOff;

    bool operator==(const TeamItem&) const = default;
};

/// The whole hours state, as every hours answer carries it.
struct State {
    using TeamItem = booking_hours::TeamItem;
    using ClosedItem = DayOff;

    std::string timeZone;
    bool blockHolidays;
    std::vector<TeamItem> team;
    std::vector<ClosedItem> closed;

    bool operator==(const State&) const = default;
};

BOOST_DESCRIBE_STRUCT(Hour, (), (weekday, startMin, endMin))
BOOST_DESCRIBE_STRUCT(DayOff, (), (id, userId, date, startMin, endMin, label))
BOOST_DESCRIBE_STRUCT(TeamItem, (), (id, name, inPortal, hours, timeOff))
BOOST_DESCRIBE_STRUCT(State, (), (timeZone, blockHolidays, team, closed))

} // namespace booking_hours

// The hours state and its copies: distinct types with one shape, so the JSON of one reads as any other.
struct BookingHoursResponse : booking_hours::State {
    bool operator==(const BookingHoursResponse&) const = default;
};
struct BookingMemberHoursResponse : booking_hours::State {
    bool operator==(const BookingMemberHoursResponse&) const = default;
};
struct BookingTimeOffResponse : booking_hours::State {
    bool operator==(const BookingTimeOffResponse&) const = default;
};
struct BookingTimeOffDeleteResponse : booking_hours::State {
    bool operator==(const BookingTimeOffDeleteResponse&) const = default;
};

/// One member's complete weekly hours after a change.
struct BookingMemberHoursBody {
    using Hour = booking_hours::Hour;

    std::vector<Hour> hours;

    bool operator==(const BookingMemberHoursBody&) const = default;
};

/// Time off for a member, or a closure of the whole business when `userId` is absent. Absent optionals are
/// left out.
struct BookingTimeOffBody {
    /// A part of a day.
    struct Hour {
        std::int64_t startMin;
        std::int64_t endMin;

        bool operator==(const Hour&) const = default;
    };

    std::optional<std::string> userId;
    std::string from;
    /// The last day, for time off over several days.
    std::optional<std::string> until;
    std::optional<std::vector<Hour>> hours;
    std::optional<std::string> label;

    bool operator==(const BookingTimeOffBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(BookingHoursResponse, (booking_hours::State), ())
BOOST_DESCRIBE_STRUCT(BookingMemberHoursResponse, (booking_hours::State), ())
BOOST_DESCRIBE_STRUCT(BookingTimeOffResponse, (booking_hours::State), ())
BOOST_DESCRIBE_STRUCT(BookingTimeOffDeleteResponse, (booking_hours::State), ())
BOOST_DESCRIBE_STRUCT(BookingMemberHoursBody, (), (hours))
BOOST_DESCRIBE_STRUCT(BookingTimeOffBody::Hour, (), (startMin, endMin))
BOOST_DESCRIBE_STRUCT(BookingTimeOffBody, (), (userId, from, until, hours, label))

} // namespace tandro
