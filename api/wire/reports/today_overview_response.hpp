#pragma once

#include "api/wire/account/me_day.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The day at a glance for one business and for the signed-in person. The encoder's choices (which absent
// fields are left out, which are written as null) are also the format of the day-overview cache files.

namespace tandro {

/// Every absent optional of the overview itself is left out; only `staleSince` and `closed` inside `me` are
/// written as null.
struct TodayOverviewResponse {
    /// Today's takings, in minor units of `currency`.
    struct Money {
        /// In-person sales.
        struct Till {
            std::int64_t amount;
            std::int64_t count;
            std::int64_t fees;
            /// How many of the sales were paid in cash (a count, not an amount).
            std::int64_t cash;

            bool operator==(const Till&) const = default;
        };
        struct Invoices {
            std::int64_t amount;
            std::int64_t count;
            std::int64_t fees;
            std::vector<std::string> methods;

            bool operator==(const Invoices&) const = default;
        };
        /// Online shop sales.
        struct Website {
            std::int64_t amount;
            std::int64_t count;
            std::int64_t fees;

            bool operator==(const Website&) const = default;
        };

        std::int64_t total;
        std::int64_t fees;
        Till till;
        Invoices invoices;
        Website website;

        bool operator==(const Money&) const = default;
    };

    /// What needs the person; each block only when the service reports it.
    struct Needs {
        struct OverdueInvoices {
            std::int64_t count;
            std::int64_t amount;
            std::vector<std::string> customers;

            bool operator==(const OverdueInvoices&) const = default;
        };
        struct Orders {
            std::int64_t toSend;
            std::int64_t toGetReady;
            std::int64_t ready;

            bool operator==(const Orders&) const = default;
        };
        struct Messages {
            /// The newest conversation waiting for a reply.
            struct Latest {
                std::string id;
                std::string name;
                std::string preview;
                std::string at;

                bool operator==(const Latest&) const = default;
            };

            std::optional<std::int64_t> needsReply;
            std::optional<Latest> latest;

            bool operator==(const Messages&) const = default;
        };
        /// One object, not a list.
        struct Approvals {
            std::string name;
            std::int64_t count;
            std::vector<std::string> titles;

            bool operator==(const Approvals&) const = default;
        };

        std::optional<OverdueInvoices> overdueInvoices;
        std::optional<Orders> orders;
        std::optional<Messages> messages;
        std::optional<Approvals> approvals;

        bool operator==(const Needs&) const = default;
    };

    struct Bookings {
        struct Next {
            std::string id;
            std::string startsAt;
            std::string name;
            std::string type;

            bool operator==(const Next&) const = default;
        };

        std::int64_t today;
        std::optional<Next> next;

        bool operator==(const Bookings&) const = default;
    };

    /// The person's own day, or why it is not shown. A full day is tried first. Its own union over the
    /// shapes of the "me/today" answer, which the home screen reads as this through its JSON.
    struct Me : json::UntaggedUnion<me_today::Variant1, me_today::Variant2> {
        using UntaggedUnion::UntaggedUnion;
        using Variant1 = me_today::Variant1;
        using Variant2 = me_today::Variant2;
    };

    std::string day;
    std::string timeZone;
    std::string currency;
    /// When the figures were taken.
    std::string at;
    std::optional<Money> money;
    Needs needs;
    std::optional<Bookings> bookings;
    std::optional<Me> me;

    bool operator==(const TodayOverviewResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Money::Till, (), (amount, count, fees, cash))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Money::Invoices, (), (amount, count, fees, methods))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Money::Website, (), (amount, count, fees))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Money, (), (total, fees, till, invoices, website))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Needs::OverdueInvoices, (), (count, amount, customers))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Needs::Orders, (), (toSend, toGetReady, ready))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Needs::Messages::Latest, (), (id, name, preview, at))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Needs::Messages, (), (needsReply, latest))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Needs::Approvals, (), (name, count, titles))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Needs, (), (overdueInvoices, orders, messages, approvals))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Bookings::Next, (), (id, startsAt, name, type))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse::Bookings, (), (today, next))
BOOST_DESCRIBE_STRUCT(TodayOverviewResponse, (), (day, timeZone, currency, at, money, needs, bookings, me))

} // namespace tandro
