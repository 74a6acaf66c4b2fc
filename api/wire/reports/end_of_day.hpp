#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One day's in-person sales: how people paid, taxes, tips, discounts and refunds, who sold, and the cash
// drawer.

namespace tandro {

/// No day asks for whichever day the service reports; an absent day is left out.
struct EndOfDayQuery {
    std::optional<std::string> day;

    bool operator==(const EndOfDayQuery&) const = default;
};

/// Amounts in minor units of `currency`. The answer, its sellers and its drawer write absent optionals as
/// null.
struct EndOfDayResponse {
    /// One way of paying.
    struct PaidItem {
        struct How : json::OpenString<How> {
            using OpenString::OpenString;
            static constexpr Constant card{"card"};
            static constexpr Constant cash{"cash"};
            static constexpr Constant cheque{"cheque"};
            static constexpr Constant etransfer{"etransfer"};
            static constexpr Constant other{"other"};
            static constexpr std::array known{card, cash, cheque, etransfer, other};
        };

        How how;
        std::int64_t amount;
        std::int64_t count;
        /// Within `amount`.
        std::int64_t tips;

        bool operator==(const PaidItem&) const = default;
    };
    /// One tax of the day.
    struct Taxe {
        std::string name;
        std::int64_t amount;

        bool operator==(const Taxe&) const = default;
    };
    struct Seller {
        json::Nullable<std::string> id;
        json::Nullable<std::string> name;
        std::int64_t amount;
        std::int64_t count;

        bool operator==(const Seller&) const = default;
    };
    struct Drawer {
        /// Cash in the drawer at opening.
        json::Nullable<std::int64_t> float_;
        /// Cash taken from sales, less change given.
        std::int64_t cashIn;
        std::int64_t expected;
        /// Absent while the drawer is not counted.
        json::Nullable<std::int64_t> counted;
        /// Counted minus expected: negative when short.
        json::Nullable<std::int64_t> difference;
        json::Nullable<std::string> note;
        json::Nullable<std::string> countedBy;

        bool operator==(const Drawer&) const = default;
    };

    std::string day;
    /// The business's current day.
    std::string today;
    std::string timeZone;
    std::string currency;
    /// The tills and devices that sold that day.
    std::vector<std::string> registers;
    std::int64_t total;
    std::int64_t count;
    json::Nullable<std::int64_t> average;
    /// The hour of the day, 0 to 23.
    json::Nullable<std::int64_t> busiestHour;
    std::vector<PaidItem> paid;
    std::int64_t beforeTax;
    std::vector<Taxe> taxes;
    std::int64_t tips;
    std::int64_t discounts;
    std::int64_t refunds;
    std::vector<Seller> sellers;
    Drawer drawer;
    /// The person may record a drawer count.
    bool canCount;

    bool operator==(const EndOfDayResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(EndOfDayQuery, (), (day))
BOOST_DESCRIBE_STRUCT(EndOfDayResponse::PaidItem, (), (how, amount, count, tips))
BOOST_DESCRIBE_STRUCT(EndOfDayResponse::Taxe, (), (name, amount))
BOOST_DESCRIBE_STRUCT(EndOfDayResponse::Seller, (), (id, name, amount, count))
BOOST_DESCRIBE_STRUCT(EndOfDayResponse::Drawer, (),
                      (float_, cashIn, expected, counted, difference, note, countedBy))
BOOST_DESCRIBE_STRUCT(EndOfDayResponse, (),
                      (day, today, timeZone, currency, registers, total, count, average, busiestHour, paid,
                       beforeTax, taxes, tips, discounts, refunds, sellers, drawer, canCount))

} // namespace tandro
