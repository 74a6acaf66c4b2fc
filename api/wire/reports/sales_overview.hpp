/*
 * Describes one request and its answer as plain value types, which the matching `.cpp` hands to
 * the codec macro. The answer keeps takings, things needing attention and permissions in separate
 * blocks, so a reader can still use the other two when `money` is absent. Whether an empty field
 * is dropped or written as null follows its wrapper, `std::optional` or `json::Nullable`. Each
 * struct with fields has a describe line near the end, and the two have to change together. No
 * figure is computed or checked here.
 */
#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The sales area at a glance: today's takings by channel, the week, best sellers and latest sales, what needs
// attention, and what the person may do there. Stands in the contract; no screen asks for it.

namespace tandro {

namespace sales_overview {

/// A sales channel; the query's filter, today's parts and the recent sales name it alike.
struct Channel : json::OpenString<Channel> {
    using OpenString::OpenString;
    // The quoted text is what stands for the channel in JSON; the C++ name differs from it here
    // and can change without touching the wire.
    static constexpr Constant inPerson{"in_person"};
    static constexpr Constant online{"online"};
    static constexpr Constant invoices{"invoices"};
    // The array takes its size from this list, so a channel added above is not in it until it is
    // named here too.
    static constexpr std::array known{inPerson, online, invoices};
};

} // namespace sales_overview

/// Both fields are left out when absent.
struct SalesOverviewQuery {
    using Show = sales_overview::Channel;

    std::optional<Show> show;
    // An empty limit is not a limit of 0: the first leaves the field out, the second sends a
    // number.
    std::optional<std::int64_t> limit;

    bool operator==(const SalesOverviewQuery&) const = default;
};

/// Absent `money` and the three optional blocks of `needs` are left out; every other absent optional is
/// written as null.
struct SalesOverviewResponse {
    /// Amounts in minor units of the response's `currency`.
    struct Money {
        // Nothing in the type ties `total` and `count` to the sums over `parts`; they are separate
        // figures from the answer.
        struct Today {
            /// One channel of today.
            struct Part {
                using Key = sales_overview::Channel;

                Key key;
                std::int64_t amount;
                std::int64_t count;

                bool operator==(const Part&) const = default;
            };

            std::int64_t total;
            std::int64_t count;
            std::vector<Part> parts;
            // Null and 0 are different answers: null means there is no figure to show, 0 is a
            // figure.
            json::Nullable<std::int64_t> change;
            /// What `change` is measured against, in words.
            std::string comparedWith;
            std::int64_t tips;
            std::int64_t refunds;

            bool operator==(const Today&) const = default;
        };
        struct WeekItem {
            std::string day;
            std::int64_t amount;
            /// The entry of the current day.
            bool today;

            bool operator==(const WeekItem&) const = default;
        };
        struct SoldMostItem {
            // May be null while `name` is still a plain string, so rows can't be told apart by id
            // alone.
            json::Nullable<std::string> productId;
            std::string name;
            std::int64_t units;
            std::int64_t revenue;

            bool operator==(const SoldMostItem&) const = default;
        };
        struct RecentItem {
            using Kind = sales_overview::Channel;
            struct Card {
                json::Nullable<std::string> brand;
                json::Nullable<std::string> last4;

                bool operator==(const Card&) const = default;
            };

            // The type does not link the kind to `orderId` or `invoiceId`; check each for null
            // before use, whatever the kind says.
            Kind kind;
            std::string at;
            json::Nullable<std::string> customerName;
            /// What was sold, in words.
            std::string what;
            json::Nullable<std::string> method;
            // Null can occur at two levels: the whole card may be null, or a card may be there
            // with `brand` or `last4` null.
            json::Nullable<Card> card;
            json::Nullable<std::string> number;
            json::Nullable<std::string> orderId;
            json::Nullable<std::string> invoiceId;
            std::int64_t amount;
            bool isNew;

            bool operator==(const RecentItem&) const = default;
        };

        Today today;
        std::vector<WeekItem> week;
        std::vector<SoldMostItem> soldMost;
        std::vector<RecentItem> recent;

        // The lists compare element by element, so the same sales in another order make two
        // unequal values.
        bool operator==(const Money&) const = default;
    };

    struct Needs {
        struct Orders {
            // Holds the same order details as `Waiting`, but the order's id is called `id` here
            // and `orderId` there.
            struct Next {
                std::string id;
                std::string number;
                json::Nullable<std::string> customerName;
                json::Nullable<std::string> deliveryLabel;

                bool operator==(const Next&) const = default;
            };

            std::int64_t toSend;
            std::int64_t toGetReady;
            std::int64_t ready;
            // Null inside a present `orders` block is its own case: the three counts can still be
            // read.
            json::Nullable<Next> next;

            bool operator==(const Orders&) const = default;
        };
        /// An order waiting in an inbox conversation.
        struct Waiting {
            // Names the conversation, not the order; the order has its own id in the next field.
            std::string threadId;
            std::string orderId;
            std::string number;
            json::Nullable<std::string> customerName;
            json::Nullable<std::string> deliveryLabel;

            bool operator==(const Waiting&) const = default;
        };
        struct LateInvoices {
            struct First {
                std::string id;
                json::Nullable<std::string> number;
                json::Nullable<std::string> customerName;
                /// In minor units of this invoice's own `currency`.
                std::int64_t balance;
                std::string currency;
                std::int64_t overdueDays;

                bool operator==(const First&) const = default;
            };

            std::int64_t count;
            // Check for null before reading, whatever `count` says. Its balance can't simply be
            // added to the figures in `money`, because the invoice brings its own currency.
            json::Nullable<First> first;

            bool operator==(const LateInvoices&) const = default;
        };
        /// Required even when it holds nothing.
        struct LowStock {
            // A language without a name has no entry in the map, so look it up with `find`;
            // `operator[]` would add an empty name to the map. Entries run in the order of the
            // code's text, so "en" comes before "fr" whatever order they arrived in.
            struct Product {
                std::string id;
                /// The name per language code.
                std::map<std::string, std::string> name;

                bool operator==(const Product&) const = default;
            };

            // Separate from the length of `products`, and nothing here keeps the two equal, so
            // take the number to show from this field.
            std::int64_t count;
            std::vector<Product> products;

            bool operator==(const LowStock&) const = default;
        };

        // These three use `std::optional`, so an empty one leaves its key out. Changing one to
        // `json::Nullable` would write null instead and alter the wire form.
        std::optional<Orders> orders;
        std::optional<Waiting> waiting;
        std::optional<LateInvoices> lateInvoices;
        // A plain number with no absent state: 0 is an ordinary value here, unlike a missing block
        // above.
        std::int64_t disputed;
        std::int64_t oversold;
        LowStock lowStock;

        bool operator==(const Needs&) const = default;
    };

    struct Can {
        // The flags have no initializers: a `Can` declared without braces leaves them unset, while
        // `Can{}` makes them false.
        bool invoices;
        bool payouts;
        bool paymentLink;
        bool fulfil;

        bool operator==(const Can&) const = default;
    };

    // Days, times and the zone are plain strings; these types neither parse them nor check their
    // form.
    std::string day;
    std::string timeZone;
    std::string currency;
    std::string at;
    // An absent block differs from one whose totals are 0, so test for it before showing takings
    // as zero.
    std::optional<Money> money;
    Needs needs;
    Can can;

    bool operator==(const SalesOverviewResponse&) const = default;
};

// The last list names the members Boost.Describe makes visible. A field added to a struct but not
// to its list still compiles and still counts in `==`, yet code working from the description won't
// see it. The empty middle parentheses mean no base classes. These lines stay in namespace
// `tandro`, the one enclosing the described types, because the description is found through it.
BOOST_DESCRIBE_STRUCT(SalesOverviewQuery, (), (show, limit))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Money::Today::Part, (), (key, amount, count))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Money::Today, (),
                      (total, count, parts, change, comparedWith, tips, refunds))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Money::WeekItem, (), (day, amount, today))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Money::SoldMostItem, (), (productId, name, units, revenue))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Money::RecentItem::Card, (), (brand, last4))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Money::RecentItem, (),
                      (kind, at, customerName, what, method, card, number, orderId, invoiceId, amount, isNew))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Money, (), (today, week, soldMost, recent))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Needs::Orders::Next, (),
                      (id, number, customerName, deliveryLabel))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Needs::Orders, (), (toSend, toGetReady, ready, next))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Needs::Waiting, (),
                      (threadId, orderId, number, customerName, deliveryLabel))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Needs::LateInvoices::First, (),
                      (id, number, customerName, balance, currency, overdueDays))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Needs::LateInvoices, (), (count, first))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Needs::LowStock::Product, (), (id, name))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Needs::LowStock, (), (count, products))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Needs, (),
                      (orders, waiting, lateInvoices, disputed, oversold, lowStock))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse::Can, (), (invoices, payouts, paymentLink, fulfil))
BOOST_DESCRIBE_STRUCT(SalesOverviewResponse, (), (day, timeZone, currency, at, money, needs, can))

} // namespace tandro
