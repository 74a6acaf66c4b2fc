#pragma once

#include "api/wire/inbox/conversation_channel.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One customer's timeline, page by page: messages, orders, bookings, invoices and calls, one entry each, told
// apart by "kind". No screen asks for it.

namespace tandro {

namespace customer_timeline {

// The entry records. Each holds the kind text again as read, and writes every key, absent optionals as null.

struct Messages {
    using Channel = inbox::Channel;
    /// The message: who wrote it, their name and its text.
    struct From {
        /// Which side wrote the message.
        struct Who : json::OpenString<Who> {
            using OpenString::OpenString;
            static constexpr Constant them{"them"};
            static constexpr Constant us{"us"};
            static constexpr std::array known{them, us};
        };

        Who who;
        json::Nullable<std::string> name;
        std::string text;

        bool operator==(const From&) const = default;
    };
    struct Reply {
        json::Nullable<std::string> name;
        std::string text;

        bool operator==(const Reply&) const = default;
    };

    std::string kind;
    std::string id;
    std::string at;
    /// The conversation the message belongs to.
    std::string threadId;
    Channel channel;
    From from;
    json::Nullable<Reply> reply;
    /// A reference to an order the message concerns, as text.
    json::Nullable<std::string> order;

    bool operator==(const Messages&) const = default;
};

/// An order, or a sale.
struct Orders {
    std::string kind;
    std::string id;
    std::string at;
    bool sale;
    std::string number;
    /// In minor units of `currency`.
    std::int64_t amount;
    std::string currency;
    /// What was bought, as one text.
    std::string items;
    json::Nullable<std::string> method;
    bool refunded;

    bool operator==(const Orders&) const = default;
};

struct Bookings {
    /// Where the booking stands.
    struct State : json::OpenString<State> {
        using OpenString::OpenString;
        static constexpr Constant coming{"coming"};
        static constexpr Constant came{"came"};
        static constexpr Constant noShow{"no_show"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr Constant booked{"booked"};
        static constexpr std::array known{coming, came, noShow, cancelled, booked};
    };

    std::string kind;
    std::string id;
    std::string at;
    /// The booked service's name.
    std::string service;
    json::Nullable<std::string> host;
    State state;
    std::string startsAt;

    bool operator==(const Bookings&) const = default;
};

/// An invoice, or an estimate.
struct Invoices {
    std::string kind;
    std::string id;
    std::string at;
    bool estimate;
    std::string number;
    /// The service's text, not an open string.
    std::string status;
    std::int64_t amount;
    std::string currency;
    json::Nullable<std::string> title;

    bool operator==(const Invoices&) const = default;
};

struct Calls {
    struct Direction : json::OpenString<Direction> {
        using OpenString::OpenString;
        static constexpr Constant in{"in"};
        static constexpr Constant out{"out"};
        static constexpr std::array known{in, out};
    };

    std::string kind;
    std::string id;
    std::string at;
    json::Nullable<std::string> threadId;
    json::Nullable<std::string> answeredBy;
    Direction direction;
    std::int64_t seconds;
    json::Nullable<std::string> summary;

    bool operator==(const Calls&) const = default;
};

BOOST_DESCRIBE_STRUCT(Messages::From, (), (who, name, text))
BOOST_DESCRIBE_STRUCT(Messages::Reply, (), (name, text))
BOOST_DESCRIBE_STRUCT(Messages, (), (kind, id, at, threadId, channel, from, reply, order))
BOOST_DESCRIBE_STRUCT(Orders, (), (kind, id, at, sale, number, amount, currency, items, method, refunded))
BOOST_DESCRIBE_STRUCT(Bookings, (), (kind, id, at, service, host, state, startsAt))
BOOST_DESCRIBE_STRUCT(Invoices, (), (kind, id, at, estimate, number, status, amount, currency, title))
BOOST_DESCRIBE_STRUCT(Calls, (), (kind, id, at, threadId, answeredBy, direction, seconds, summary))

} // namespace customer_timeline

/// Absent fields are left out.
struct CustomerTimelineQuery {
    /// The entry kinds; also the kinds of the answer's entries and the keys of its counts.
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant messages{"messages"};
        static constexpr Constant orders{"orders"};
        static constexpr Constant bookings{"bookings"};
        static constexpr Constant invoices{"invoices"};
        static constexpr Constant calls{"calls"};
        static constexpr std::array known{messages, orders, bookings, invoices, calls};
    };

    std::optional<Kind> kind;
    /// The `nextCursor` of the previous answer.
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const CustomerTimelineQuery&) const = default;
};

struct CustomerTimelineResponse {
    /// One entry, by "kind" (exact text). A known kind whose record does not read fails the whole answer;
    /// any other entry is held whole.
    struct Item : json::TaggedUnion<"kind", json::Case<"messages", customer_timeline::Messages>,
                                    json::Case<"orders", customer_timeline::Orders>,
                                    json::Case<"bookings", customer_timeline::Bookings>,
                                    json::Case<"invoices", customer_timeline::Invoices>,
                                    json::Case<"calls", customer_timeline::Calls>> {
        using TaggedUnion::TaggedUnion;
        using Messages = customer_timeline::Messages;
        using Orders = customer_timeline::Orders;
        using Bookings = customer_timeline::Bookings;
        using Invoices = customer_timeline::Invoices;
        using Calls = customer_timeline::Calls;
    };
    /// The customer's numbers of entries by kind.
    struct Counts {
        std::int64_t messages;
        std::int64_t orders;
        std::int64_t bookings;
        std::int64_t invoices;
        std::int64_t calls;

        bool operator==(const Counts&) const = default;
    };

    std::vector<Item> items;
    /// Written as null when there is no further page.
    json::Nullable<std::string> nextCursor;
    Counts counts;
    /// The start of today as the service reckons it, not interpreted.
    std::string todayStart;
    std::string timeZone;

    bool operator==(const CustomerTimelineResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CustomerTimelineQuery, (), (kind, cursor, limit))
BOOST_DESCRIBE_STRUCT(CustomerTimelineResponse::Counts, (), (messages, orders, bookings, invoices, calls))
BOOST_DESCRIBE_STRUCT(CustomerTimelineResponse, (), (items, nextCursor, counts, todayStart, timeZone))

} // namespace tandro
