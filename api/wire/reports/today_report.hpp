#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The day's sales report: takings, tips, refunds and fees, by payment method, best sellers and by seller.

namespace tandro {

/// Every field is left out when absent, so an empty query adds nothing to the URL.
struct TodayReportQuery {
    /// Which sales channel counts.
    struct Channel : json::OpenString<Channel> {
        using OpenString::OpenString;
        static constexpr Constant inPerson{"in_person"};
        static constexpr Constant online{"online"};
        static constexpr Constant all{"all"};
        static constexpr std::array known{inPerson, online, all};
    };

    /// The day to report; absent means the current day.
    std::optional<std::string> date;
    /// The time zone the day is taken in.
    std::optional<std::string> tz;
    std::optional<Channel> channel;

    bool operator==(const TodayReportQuery&) const = default;
};

/// Amounts are in minor units of `currency`.
struct TodayReportResponse {
    /// Whose sales the figures count.
    struct Scope : json::OpenString<Scope> {
        using OpenString::OpenString;
        static constexpr Constant business{"business"};
        static constexpr Constant own{"own"};
        static constexpr std::array known{business, own};
    };
    struct ByMethodItem {
        struct Method : json::OpenString<Method> {
            using OpenString::OpenString;
            static constexpr Constant cardPresent{"card_present"};
            static constexpr Constant interacPresent{"interac_present"};
            static constexpr Constant twint{"twint"};
            static constexpr Constant twintSticker{"twint_sticker"};
            static constexpr Constant cash{"cash"};
            static constexpr Constant cheque{"cheque"};
            static constexpr Constant etransfer{"etransfer"};
            static constexpr Constant card{"card"};
            static constexpr Constant other{"other"};
            static constexpr std::array known{cardPresent, interacPresent, twint, twintSticker, cash,
                                              cheque,      etransfer,      card,  other};
        };

        Method method;
        std::int64_t count;
        std::int64_t total;

        bool operator==(const ByMethodItem&) const = default;
    };
    /// One best-selling item.
    struct TopItem {
        std::string name;
        /// Whole units sold.
        std::int64_t qty;
        std::int64_t total;

        bool operator==(const TopItem&) const = default;
    };
    /// The sales of one seller; an absent name is written as null.
    struct ByPersonItem {
        std::string operatorId;
        json::Nullable<std::string> name;
        std::int64_t count;
        std::int64_t total;

        bool operator==(const ByPersonItem&) const = default;
    };

    std::string date;
    std::string timeZone;
    /// The covered period.
    std::string from;
    std::string to;
    Scope scope;
    std::string currency;
    std::int64_t count;
    std::int64_t total;
    std::int64_t tips;
    std::int64_t refunded;
    std::int64_t net;
    std::int64_t fees;
    std::vector<ByMethodItem> byMethod;
    std::vector<TopItem> topItems;
    std::vector<ByPersonItem> byPerson;

    bool operator==(const TodayReportResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(TodayReportQuery, (), (date, tz, channel))
BOOST_DESCRIBE_STRUCT(TodayReportResponse::ByMethodItem, (), (method, count, total))
BOOST_DESCRIBE_STRUCT(TodayReportResponse::TopItem, (), (name, qty, total))
BOOST_DESCRIBE_STRUCT(TodayReportResponse::ByPersonItem, (), (operatorId, name, count, total))
BOOST_DESCRIBE_STRUCT(TodayReportResponse, (),
                      (date, timeZone, from, to, scope, currency, count, total, tips, refunded, net, fees,
                       byMethod, topItems, byPerson))

} // namespace tandro
