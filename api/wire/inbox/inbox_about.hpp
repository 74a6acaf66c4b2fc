/*
 * Holds the customer side of a conversation as plain data: identity, visits and spending, ways to
 * reach them, orders and pending review messages. One outer record owns the nested ones by value,
 * so copying it copies the whole tree. The describe lines at the end list the members of each
 * struct for reflection, while the open-string types carry their own lists of known texts.
 */
#pragma once

#include "api/wire/inbox/conversation_channel.hpp"
#include "api/wire/inbox/inbox_shapes.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the business knows about the customer of a conversation. Every absent optional is written as null.

namespace tandro::inbox {

struct About {
    struct Spent {
        /// In minor units of `currency`.
        std::int64_t amount;
        // Needed to read the amount: 1250 is 12.50 in euros but 1250 in yen, which has no minor
        // unit.
        std::string currency;

        bool operator==(const Spent&) const = default;
    };
    /// One way of reaching the customer.
    struct ReachItem {
        using Channel = inbox::Channel;

        Channel channel;
        std::string address;

        bool operator==(const ReachItem&) const = default;
    };
    using Order = inbox::Order;
    /// The customer's order that is still open.
    struct OpenOrder {
        struct Line {
            std::string name;
            std::int64_t qty;

            bool operator==(const Line&) const = default;
        };
        struct Delivery : json::OpenString<Delivery> {
            using OpenString::OpenString;
            static constexpr Constant pickup{"pickup"};
            static constexpr Constant shipping{"shipping"};
            static constexpr std::array known{pickup, shipping};
        };
        struct Fulfilment : json::OpenString<Fulfilment> {
            using OpenString::OpenString;
            static constexpr Constant unfulfilled{"unfulfilled"};
            static constexpr Constant ready{"ready"};
            static constexpr Constant partiallySent{"partially_sent"};
            static constexpr Constant other{"other"};
            // A constant declared above is not in this list by itself; a new one has to be added
            // in both places.
            static constexpr std::array known{unfulfilled, ready, partiallySent, other};
        };

        std::string id;
        std::string number;
        std::int64_t count;
        std::vector<Line> lines;
        Delivery delivery;
        Fulfilment fulfilment;

        bool operator==(const OpenOrder&) const = default;
    };
    /// Something about reviews waiting to go to the customer.
    struct ReviewsWaitingItem {
        // Hides the wider inbox channel inside this struct, so the known texts here are just these
        // two, unlike those of a reach item.
        struct Channel : json::OpenString<Channel> {
            using OpenString::OpenString;
            static constexpr Constant text{"text"};
            static constexpr Constant email{"email"};
            static constexpr std::array known{text, email};
        };

        std::string id;
        // Held as text; nothing here parses it or checks that it is a time.
        std::string sendAfter;
        Channel channel;

        bool operator==(const ReviewsWaitingItem&) const = default;
    };

    json::Nullable<std::string> customerId;
    json::Nullable<std::string> name;
    /// A repeat customer.
    bool regular;
    std::int64_t visits;
    Spent spent;
    json::Nullable<std::string> lastVisit;
    std::vector<ReachItem> reach;
    std::vector<Order> orders;
    json::Nullable<OpenOrder> openOrder;
    std::vector<ReviewsWaitingItem> reviewsWaiting;

    // Compares member by member, and the lists in order: the same reach items in another order
    // make two records unequal.
    bool operator==(const About&) const = default;
};

// A member added to a struct must be added to its line here too, or reflection does not see it.
// Each line has to stand in the namespace of its struct.
BOOST_DESCRIBE_STRUCT(About::Spent, (), (amount, currency))
BOOST_DESCRIBE_STRUCT(About::ReachItem, (), (channel, address))
BOOST_DESCRIBE_STRUCT(About::OpenOrder::Line, (), (name, qty))
BOOST_DESCRIBE_STRUCT(About::OpenOrder, (), (id, number, count, lines, delivery, fulfilment))
BOOST_DESCRIBE_STRUCT(About::ReviewsWaitingItem, (), (id, sendAfter, channel))
BOOST_DESCRIBE_STRUCT(About, (),
                      (customerId, name, regular, visits, spent, lastVisit, reach, orders, openOrder,
                       reviewsWaiting))

} // namespace tandro::inbox
