#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The door check-in of ticketed events: the events offered at the door, an event's tickets, checking in a
// ticket or an order, and undoing a check-in.

namespace tandro {

namespace door {

/// An event at the door with its counts of sold and checked-in tickets. "endsAt", "venueName" and "capacity"
/// are written as null when none; "types" is left out.
struct Summary {
    /// The same two counts per ticket type.
    struct TypeValue {
        std::string name;
        std::int64_t sold;
        std::int64_t checkedIn;

        bool operator==(const TypeValue&) const = default;
    };

    std::string id;
    std::string name;
    std::string startsAt;
    json::Nullable<std::string> endsAt;
    std::string timeZone;
    json::Nullable<std::string> venueName;
    std::int64_t sold;
    std::int64_t checkedIn;
    json::Nullable<std::int64_t> capacity;
    std::optional<std::vector<TypeValue>> types;

    bool operator==(const Summary&) const = default;
};

/// One ticket at the door. "holderName", "checkedInAt" and "checkedInVia" are written as null when none; the
/// five keys from "checkedInByName" on are left out.
struct Ticket {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant valid{"valid"};
        static constexpr Constant void_{"void"};
        static constexpr std::array known{valid, void_};
    };
    struct CheckedInVia : json::OpenString<CheckedInVia> {
        using OpenString::OpenString;
        static constexpr Constant scan{"scan"};
        static constexpr Constant search{"search"};
        static constexpr Constant door{"door"};
        static constexpr std::array known{scan, search, door};
    };
    struct VoidReason : json::OpenString<VoidReason> {
        using OpenString::OpenString;
        static constexpr Constant refunded{"refunded"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr std::array known{refunded, cancelled};
    };

    std::string id;
    /// The last characters of the ticket's code.
    std::string codeEnd;
    /// The ticket's place among the tickets of its order.
    std::int64_t position;
    std::int64_t ofOrder;
    json::Nullable<std::string> holderName;
    std::string orderNumber;
    std::string typeName;
    Status status;
    json::Nullable<std::string> checkedInAt;
    json::Nullable<CheckedInVia> checkedInVia;
    std::optional<std::string> checkedInByName;
    std::optional<std::string> eventName;
    std::optional<std::string> eventStartsAt;
    std::optional<VoidReason> voidReason;
    std::optional<std::string> voidedAt;

    bool operator==(const Ticket&) const = default;
};

BOOST_DESCRIBE_STRUCT(Summary::TypeValue, (), (name, sold, checkedIn))
BOOST_DESCRIBE_STRUCT(Summary, (),
                      (id, name, startsAt, endsAt, timeZone, venueName, sold, checkedIn, capacity, types))
BOOST_DESCRIBE_STRUCT(Ticket, (),
                      (id, codeEnd, position, ofOrder, holderName, orderNumber, typeName, status, checkedInAt,
                       checkedInVia, checkedInByName, eventName, eventStartsAt, voidReason, voidedAt))

} // namespace door

struct DoorEventsResponse {
    using Event = door::Summary;
    /// One further event the service names beside the list.
    struct Next {
        std::string id;
        std::string name;
        std::string startsAt;
        std::string timeZone;

        bool operator==(const Next&) const = default;
    };

    std::vector<Event> events;
    std::optional<Next> next;

    bool operator==(const DoorEventsResponse&) const = default;
};

/// Every field is left out when absent.
struct DoorTicketsQuery {
    struct Filter : json::OpenString<Filter> {
        using OpenString::OpenString;
        static constexpr Constant toCome{"to_come"};
        static constexpr std::array known{toCome};
    };

    std::optional<std::string> q;
    std::optional<std::int64_t> offset;
    std::optional<Filter> filter;

    bool operator==(const DoorTicketsQuery&) const = default;
};

struct DoorTicketsResponse {
    using Event = door::Summary;
    using Ticket = door::Ticket;

    Event event;
    std::vector<Ticket> tickets;

    bool operator==(const DoorTicketsResponse&) const = default;
};

/// A ticket named by its code or by its id; neither is required, and absent ones are left out.
struct DoorCheckInBody {
    std::optional<std::string> code;
    std::optional<std::string> ticketId;

    bool operator==(const DoorCheckInBody&) const = default;
};

/// One ticket of the order to check in.
struct DoorCheckInOrderBody {
    std::string ticketId;

    bool operator==(const DoorCheckInOrderBody&) const = default;
};

/// Writes {} and reads from any JSON.
struct DoorUndoBody {
    bool operator==(const DoorUndoBody&) const = default;
};

struct DoorCheckInResponse {
    using Ticket = door::Ticket;
    /// How the attempt came out; an outcome inside the answer, not a status.
    struct ResultValue : json::OpenString<ResultValue> {
        using OpenString::OpenString;
        static constexpr Constant checkedIn{"checked_in"};
        static constexpr Constant already{"already"};
        static constexpr Constant void_{"void"};
        static constexpr Constant otherEvent{"other_event"};
        static constexpr Constant notFound{"not_found"};
        static constexpr std::array known{checkedIn, already, void_, otherEvent, notFound};
    };

    ResultValue result;
    std::optional<Ticket> ticket;
    std::int64_t checkedIn;

    bool operator==(const DoorCheckInResponse&) const = default;
};

struct DoorCheckInOrderResponse {
    using Ticket = door::Ticket;

    std::vector<Ticket> tickets;
    std::int64_t checkedIn;

    bool operator==(const DoorCheckInOrderResponse&) const = default;
};

struct DoorUndoResponse {
    using Ticket = door::Ticket;

    Ticket ticket;
    std::int64_t checkedIn;

    bool operator==(const DoorUndoResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(DoorEventsResponse::Next, (), (id, name, startsAt, timeZone))
BOOST_DESCRIBE_STRUCT(DoorEventsResponse, (), (events, next))
BOOST_DESCRIBE_STRUCT(DoorTicketsQuery, (), (q, offset, filter))
BOOST_DESCRIBE_STRUCT(DoorTicketsResponse, (), (event, tickets))
BOOST_DESCRIBE_STRUCT(DoorCheckInBody, (), (code, ticketId))
BOOST_DESCRIBE_STRUCT(DoorCheckInOrderBody, (), (ticketId))
BOOST_DESCRIBE_STRUCT(DoorUndoBody, (), ())
BOOST_DESCRIBE_STRUCT(DoorCheckInResponse, (), (result, ticket, checkedIn))
BOOST_DESCRIBE_STRUCT(DoorCheckInOrderResponse, (), (tickets, checkedIn))
BOOST_DESCRIBE_STRUCT(DoorUndoResponse, (), (ticket, checkedIn))

} // namespace tandro
