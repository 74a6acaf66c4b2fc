#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Payment links sent to customers, page by page. Amounts are minor units of each link's currency; the answer
// writes an absent optional as null.

namespace tandro {

struct PaymentLinksQuery {
    /// The previous page's `nextCursor`.
    std::optional<std::string> cursor;
    std::optional<std::int64_t> limit;

    bool operator==(const PaymentLinksQuery&) const = default;
};

struct PaymentLinksResponse {
    struct Item {
        struct TaxLine {
            std::string name;
            std::int64_t amount;

            bool operator==(const TaxLine&) const = default;
        };
        /// "cancelled" with two l's, unlike the payout statuses.
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant waiting{"waiting"};
            static constexpr Constant paid{"paid"};
            static constexpr Constant cancelled{"cancelled"};
            static constexpr std::array known{waiting, paid, cancelled};
        };

        std::string id;
        json::Nullable<std::string> number;
        /// The customer it went to.
        json::Nullable<std::string> name;
        std::string what;
        std::string currency;
        std::int64_t subtotal;
        std::int64_t taxTotal;
        std::int64_t total;
        std::vector<TaxLine> taxLines;
        Status status;
        json::Nullable<std::string> sentAt;
        json::Nullable<std::string> paidAt;
        bool opened;
        bool hasEmail;
        bool hasPhone;

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> items;
    json::Nullable<std::string> nextCursor;

    bool operator==(const PaymentLinksResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(PaymentLinksQuery, (), (cursor, limit))
BOOST_DESCRIBE_STRUCT(PaymentLinksResponse::Item::TaxLine, (), (name, amount))
BOOST_DESCRIBE_STRUCT(PaymentLinksResponse::Item, (),
                      (id, number, name, what, currency, subtotal, taxTotal, total, taxLines, status, sentAt,
                       paidAt, opened, hasEmail, hasPhone))
BOOST_DESCRIBE_STRUCT(PaymentLinksResponse, (), (items, nextCursor))

} // namespace tandro
