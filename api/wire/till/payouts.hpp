#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The money from card sales on its way to the business's bank: the next payout, further money on its way,
// earlier payouts and the month's card sales. Every optional is written as null.

namespace tandro {

namespace payout {

/// "canceled" with one l, unlike the payment-link statuses.
struct Status : json::OpenString<Status> {
    using OpenString::OpenString;
    static constexpr Constant paid{"paid"};
    static constexpr Constant pending{"pending"};
    static constexpr Constant inTransit{"in_transit"};
    static constexpr Constant failed{"failed"};
    static constexpr Constant canceled{"canceled"};
    static constexpr std::array known{paid, pending, inTransit, failed, canceled};
};

} // namespace payout

struct PayoutsResponse {
    struct Next {
        using Status = payout::Status;
        /// What the payout is made of.
        struct Breakdown {
            std::int64_t sales;
            std::int64_t count;
            std::int64_t refunds;
            std::int64_t costs;

            bool operator==(const Breakdown&) const = default;
        };

        std::string id;
        std::int64_t amount;
        std::string currency;
        std::string arrival;
        Status status;
        json::Nullable<Breakdown> breakdown;

        bool operator==(const Next&) const = default;
    };
    struct EarlierItem {
        // A status type of its own: the same constants, but not the next payout's type.
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant paid{"paid"};
            static constexpr Constant pending{"pending"};
            static constexpr Constant inTransit{"in_transit"};
            static constexpr Constant failed{"failed"};
            static constexpr Constant canceled{"canceled"};
            static constexpr std::array known{paid, pending, inTransit, failed, canceled};
        };

        std::string id;
        std::int64_t amount;
        std::string currency;
        std::string arrival;
        Status status;

        bool operator==(const EarlierItem&) const = default;
    };
    struct Month {
        std::string from;
        std::int64_t sales;
        std::int64_t costs;
        std::int64_t count;

        bool operator==(const Month&) const = default;
    };

    std::string currency;
    /// Payouts are set up (the bank account has been added).
    bool setUp;
    bool live;
    json::Nullable<Next> next;
    json::Nullable<std::int64_t> onTheWay;
    std::vector<EarlierItem> earlier;
    Month month;

    bool operator==(const PayoutsResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(PayoutsResponse::Next::Breakdown, (), (sales, count, refunds, costs))
BOOST_DESCRIBE_STRUCT(PayoutsResponse::Next, (), (id, amount, currency, arrival, status, breakdown))
BOOST_DESCRIBE_STRUCT(PayoutsResponse::EarlierItem, (), (id, amount, currency, arrival, status))
BOOST_DESCRIBE_STRUCT(PayoutsResponse::Month, (), (from, sales, costs, count))
BOOST_DESCRIBE_STRUCT(PayoutsResponse, (), (currency, setUp, live, next, onTheWay, earlier, month))

} // namespace tandro
