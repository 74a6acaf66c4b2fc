/*
 * Holds the value types for reading a day's cash drawer and for recording a count of it. A day
 * query and a count body are the inputs, and both are answered with the same day record, which
 * nests the drawer figures and, when present, the sales report. The structs carry data only:
 * equality is defaulted, and the describe lists name the members that reflection can see, so a new
 * field goes into both the struct and its list.
 */
#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The cash drawer of one day and recording a count of it. Amounts are minor units of the answer's currency.

namespace tandro {

namespace drawer {

/// The drawer's figures; absent optionals are written as null.
struct Figures {
    // The trailing underscore is needed because `float` is a C++ keyword; the describe list has to
    // use the same spelling.
    json::Nullable<std::int64_t> float_;
    json::Nullable<std::int64_t> counted;
    json::Nullable<std::string> note;
    json::Nullable<std::string> countedBy;
    // Not nullable, unlike `counted` and `difference`, so it carries a number even when those two
    // are null.
    std::int64_t expected;
    json::Nullable<std::int64_t> difference;
    std::int64_t cashIn;
    std::int64_t cashSales;
    std::int64_t cashRefunds;
    json::Nullable<std::int64_t> lastClose;

    bool operator==(const Figures&) const = default;
};

/// The day's sales summary; absent optionals are written as null.
struct Report {
    struct PaidItem {
        struct How : json::OpenString<How> {
            using OpenString::OpenString;
            static constexpr Constant card{"card"};
            static constexpr Constant cash{"cash"};
            static constexpr Constant cheque{"cheque"};
            static constexpr Constant etransfer{"etransfer"};
            static constexpr Constant other{"other"};
            // Declaring a constant does not add it here; a new way to pay has to be entered in
            // both places.
            static constexpr std::array known{card, cash, cheque, etransfer, other};
        };

        How how;
        std::int64_t amount;
        std::int64_t count;
        std::int64_t tips;

        bool operator==(const PaidItem&) const = default;
    };
    /// One tax (the element of `taxes`, so named).
    struct Taxe {
        std::string name;
        std::int64_t amount;

        bool operator==(const Taxe&) const = default;
    };
    struct Seller {
        json::Nullable<std::string> name;
        std::int64_t amount;
        std::int64_t count;

        bool operator==(const Seller&) const = default;
    };

    std::int64_t total;
    std::int64_t count;
    json::Nullable<std::int64_t> average;
    json::Nullable<std::int64_t> busiestHour;
    std::vector<PaidItem> paid;
    std::int64_t beforeTax;
    std::vector<Taxe> taxes;
    std::int64_t tips;
    std::int64_t discounts;
    std::int64_t refunds;
    std::vector<Seller> sellers;

    bool operator==(const Report&) const = default;
};

/// The drawer of one day; `report` is left out when absent.
struct Day {
    using Drawer = Figures;
    using Report = drawer::Report;

    std::string day;
    std::string timeZone;
    std::string currency;
    std::string at;
    Drawer drawer;
    // An optional, not a Nullable like the fields of the figures: swapping the two would turn a
    // missing report from an omitted key into a null.
    std::optional<Report> report;

    bool operator==(const Day&) const = default;
};

// A member left out of its list still counts in `operator==` but is invisible to reflection.
BOOST_DESCRIBE_STRUCT(Figures, (),
                      (float_, counted, note, countedBy, expected, difference, cashIn, cashSales, cashRefunds,
                       lastClose))
BOOST_DESCRIBE_STRUCT(Report::PaidItem, (), (how, amount, count, tips))
BOOST_DESCRIBE_STRUCT(Report::Taxe, (), (name, amount))
BOOST_DESCRIBE_STRUCT(Report::Seller, (), (name, amount, count))
BOOST_DESCRIBE_STRUCT(Report, (),
                      (total, count, average, busiestHour, paid, beforeTax, taxes, tips, discounts, refunds,
                       sellers))
BOOST_DESCRIBE_STRUCT(Day, (), (day, timeZone, currency, at, drawer, report))

} // namespace drawer

struct DrawerDayQuery {
    std::optional<std::string> day;

    bool operator==(const DrawerDayQuery&) const = default;
};

// Adds no field of its own; its describe list names the base, through which reflection reaches the
// day's members.
struct DrawerDayResponse : drawer::Day {
    bool operator==(const DrawerDayResponse&) const = default;
};
struct DrawerCountResponse : drawer::Day {
    bool operator==(const DrawerCountResponse&) const = default;
};

/// One count of the drawer, at opening or at closing.
struct DrawerCountBody {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant open{"open"};
        static constexpr Constant close{"close"};
        static constexpr std::array known{open, close};
    };

    Kind kind;
    // Minor units, and the body names no currency: 1250 means 12.50 only where the currency has
    // two decimals.
    std::int64_t amount;
    std::optional<std::string> note;

    bool operator==(const DrawerCountBody&) const = default;
};

BOOST_DESCRIBE_STRUCT(DrawerDayQuery, (), (day))
BOOST_DESCRIBE_STRUCT(DrawerDayResponse, (drawer::Day), ())
BOOST_DESCRIBE_STRUCT(DrawerCountResponse, (drawer::Day), ())
BOOST_DESCRIBE_STRUCT(DrawerCountBody, (), (kind, amount, note))

} // namespace tandro
