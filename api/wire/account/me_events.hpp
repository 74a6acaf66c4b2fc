#pragma once

#include "api/wire/account/me_day.hpp"
#include "base/json/json.hpp"

#include <optional>
#include <string>
#include <vector>

// The personal week calendar: the person's events in a span, adding one, and opening the booking times an
// event closes.

namespace tandro {

/// The span whose events are wanted.
struct MeEventListQuery {
    std::string from;
    std::string to;

    bool operator==(const MeEventListQuery&) const = default;
};

/// Absent optionals, here and in the nested records, are written as null.
struct MeEventListResponse {
    struct Event {
        /// The calendar the event comes from.
        struct Calendar {
            std::string id;
            std::string name;
            json::Nullable<std::string> colour;

            bool operator==(const Calendar&) const = default;
        };
        /// The span of booking times the event closes.
        using Closed = me_day::Closed;

        /// The value the open call takes as `eventId`.
        std::string id;
        std::string title;
        std::string start;
        std::string end;
        bool allDay;
        json::Nullable<Calendar> calendar;
        json::Nullable<Closed> closed;
        bool opened;

        bool operator==(const Event&) const = default;
    };

    std::vector<Event> events;
    /// Present when the person's calendar is out of date: when it was last brought up to date.
    json::Nullable<std::string> staleSince;

    bool operator==(const MeEventListResponse&) const = default;
};

/// A new event typed by the person; absent optionals are left out.
struct MeEventAddBody {
    std::string title;
    std::string start;
    std::string end;
    std::optional<bool> allDay;
    /// True asks the service to close booking times around the event.
    std::optional<bool> blocks;

    bool operator==(const MeEventAddBody&) const = default;
};

struct MeEventAddResponse {
    std::string id;

    bool operator==(const MeEventAddResponse&) const = default;
};

struct MeEventOpenBody {
    /// The value wanted for the event's `opened`.
    bool open;

    bool operator==(const MeEventOpenBody&) const = default;
};

struct MeEventOpenResponse {
    bool open;

    bool operator==(const MeEventOpenResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(MeEventListQuery, (), (from, to))
BOOST_DESCRIBE_STRUCT(MeEventListResponse::Event::Calendar, (), (id, name, colour))
BOOST_DESCRIBE_STRUCT(MeEventListResponse::Event, (),
                      (id, title, start, end, allDay, calendar, closed, opened))
BOOST_DESCRIBE_STRUCT(MeEventListResponse, (), (events, staleSince))
BOOST_DESCRIBE_STRUCT(MeEventAddBody, (), (title, start, end, allDay, blocks))
BOOST_DESCRIBE_STRUCT(MeEventAddResponse, (), (id))
BOOST_DESCRIBE_STRUCT(MeEventOpenBody, (), (open))
BOOST_DESCRIBE_STRUCT(MeEventOpenResponse, (), (open))

} // namespace tandro
