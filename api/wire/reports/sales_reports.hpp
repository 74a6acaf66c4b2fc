#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The report over a period: the period reported and the presets on offer, headline totals, money owed by age,
// the tax summary and two permissions.

namespace tandro {

namespace sales_reports {

/// The tax basis, asked for and reported alike.
struct Basis : json::OpenString<Basis> {
    using OpenString::OpenString;
    static constexpr Constant accrual{"accrual"};
    static constexpr Constant cash{"cash"};
    static constexpr std::array known{accrual, cash};
};

/// A preset period as the answer names it; "custom" is a chosen range.
struct Preset : json::OpenString<Preset> {
    using OpenString::OpenString;
    static constexpr Constant month{"month"};
    static constexpr Constant lastMonth{"last-month"};
    static constexpr Constant quarter{"quarter"};
    static constexpr Constant lastQuarter{"last-quarter"};
    static constexpr Constant year{"year"};
    static constexpr Constant lastYear{"last-year"};
    static constexpr Constant custom{"custom"};
    static constexpr std::array known{month, lastMonth, quarter, lastQuarter, year, lastYear, custom};
};

/// What is owed, by age.
struct Ages {
    std::int64_t current;
    std::int64_t d1_30;
    std::int64_t d31_60;
    std::int64_t d61_90;
    std::int64_t over90;
    std::int64_t total;

    bool operator==(const Ages&) const = default;
};

BOOST_DESCRIBE_STRUCT(Ages, (), (current, d1_30, d31_60, d61_90, over90, total))

} // namespace sales_reports

/// A preset period, or a chosen range as `from` and `to` with no `period`. Absent fields are left out.
struct SalesReportsQuery {
    /// There is no "custom" here: a chosen range travels as `from` and `to`.
    struct Period : json::OpenString<Period> {
        using OpenString::OpenString;
        static constexpr Constant month{"month"};
        static constexpr Constant lastMonth{"last-month"};
        static constexpr Constant quarter{"quarter"};
        static constexpr Constant lastQuarter{"last-quarter"};
        static constexpr Constant year{"year"};
        static constexpr Constant lastYear{"last-year"};
        static constexpr std::array known{month, lastMonth, quarter, lastQuarter, year, lastYear};
    };
    using Basis = sales_reports::Basis;

    std::optional<Period> period;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<Basis> basis;

    bool operator==(const SalesReportsQuery&) const = default;
};

/// Amounts in minor units of `currency`, or of the enclosing currency inside `owed`.
struct SalesReportsResponse {
    struct Period {
        using Basis = sales_reports::Basis;
        using Preset = sales_reports::Preset;

        std::string from;
        /// Included.
        std::string to;
        Basis basis;
        Preset preset;

        bool operator==(const Period&) const = default;
    };
    struct Preset {
        using Key = sales_reports::Preset;

        Key key;
        std::string from;
        std::string to;

        bool operator==(const Preset&) const = default;
    };
    struct Totals {
        std::int64_t paidThisMonth;
        std::int64_t owed;
        std::int64_t overdue;

        bool operator==(const Totals&) const = default;
    };
    struct Owed {
        struct Currency {
            /// An absent id is written as null.
            struct Customer {
                using Amounts = sales_reports::Ages;

                json::Nullable<std::string> customerId;
                std::string name;
                Amounts amounts;

                bool operator==(const Customer&) const = default;
            };
            using Totals = sales_reports::Ages;

            std::string currency;
            std::vector<Customer> customers;
            Totals totals;

            bool operator==(const Currency&) const = default;
        };

        /// The day the ages are counted to.
        std::string asOf;
        std::vector<Currency> currencies;

        bool operator==(const Owed&) const = default;
    };
    struct Tax {
        /// One tax and rate; an absent code is written as null. Credit-note columns are negative.
        struct Row {
            std::int64_t salesNet;
            std::int64_t salesTax;
            std::int64_t salesGross;
            std::int64_t creditNet;
            std::int64_t creditTax;
            std::int64_t badDebtTax;
            std::int64_t recoveryTax;
            std::int64_t netTax;
            std::string name;
            json::Nullable<std::string> tax;
            /// 500 for 5 %.
            std::int64_t rateBps;
            /// The same rate as percent text without the sign.
            std::string ratePct;

            bool operator==(const Row&) const = default;
        };
        struct Totals {
            std::int64_t salesNet;
            std::int64_t salesTax;
            std::int64_t salesGross;
            std::int64_t creditNet;
            std::int64_t creditTax;
            std::int64_t badDebtTax;
            std::int64_t recoveryTax;
            std::int64_t netTax;

            bool operator==(const Totals&) const = default;
        };

        std::vector<Row> rows;
        Totals totals;

        bool operator==(const Tax&) const = default;
    };
    struct Can {
        /// Exporting records for an accounting app.
        bool accounting;
        /// Opening the end-of-day summary.
        bool endOfDay;

        bool operator==(const Can&) const = default;
    };

    /// The business's current day.
    std::string day;
    std::string timeZone;
    std::string currency;
    std::string at;
    Period period;
    std::vector<Preset> presets;
    Totals totals;
    Owed owed;
    Tax tax;
    Can can;

    bool operator==(const SalesReportsResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(SalesReportsQuery, (), (period, from, to, basis))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Period, (), (from, to, basis, preset))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Preset, (), (key, from, to))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Totals, (), (paidThisMonth, owed, overdue))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Owed::Currency::Customer, (), (customerId, name, amounts))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Owed::Currency, (), (currency, customers, totals))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Owed, (), (asOf, currencies))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Tax::Row, (),
                      (salesNet, salesTax, salesGross, creditNet, creditTax, badDebtTax, recoveryTax, netTax,
                       name, tax, rateBps, ratePct))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Tax::Totals, (),
                      (salesNet, salesTax, salesGross, creditNet, creditTax, badDebtTax, recoveryTax, netTax))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Tax, (), (rows, totals))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse::Can, (), (accounting, endOfDay))
BOOST_DESCRIBE_STRUCT(SalesReportsResponse, (),
                      (day, timeZone, currency, at, period, presets, totals, owed, tax, can))

} // namespace tandro
