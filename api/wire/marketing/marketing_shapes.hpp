#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Shapes that several marketing answers carry: the period values, a figure set against the period before,
// and the insight period header. Absent optionals of an answer are written as null.

namespace tandro::marketing {

/// A period of figures; constants that would start with a digit take `n`.
struct Period : json::OpenString<Period> {
    using OpenString::OpenString;
    static constexpr Constant n7d{"7d"};
    static constexpr Constant n4w{"4w"};
    static constexpr Constant n3m{"3m"};
    static constexpr Constant n12m{"12m"};
    static constexpr std::array known{n7d, n4w, n3m, n12m};
};

/// How a figure moved against the period before; the direction lives only in `kind`.
struct Change {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant up{"up"};
        static constexpr Constant down{"down"};
        static constexpr Constant same{"same"};
        static constexpr Constant new_{"new"};
        static constexpr Constant none{"none"};
        static constexpr std::array known{up, down, same, new_, none};
    };

    Kind kind;
    /// Whole percent, without sign.
    std::int64_t pct;

    bool operator==(const Change&) const = default;
};

/// A figure for the period, the one before, and the change.
struct Figure {
    using Change = marketing::Change;

    json::Nullable<double> value;
    json::Nullable<double> previous;
    json::Nullable<Change> change;

    bool operator==(const Figure&) const = default;
};

/// One period on offer and whether it needs the plan's `plus`.
struct Period2 {
    using Key = Period;

    Key key;
    bool plus;

    bool operator==(const Period2&) const = default;
};

/// The first four fields of the website, search, local and sales insights.
struct InsightHeader {
    using Period = marketing::Period;
    using Period2 = marketing::Period2;
    struct Range {
        struct Previous {
            std::string from;
            std::string to;

            bool operator==(const Previous&) const = default;
        };

        std::string from;
        std::string to;
        Previous previous;

        bool operator==(const Range&) const = default;
    };

    Period period;
    std::vector<Period2> periods;
    Range range;
    bool plus;

    bool operator==(const InsightHeader&) const = default;
};

/// How a week reads.
struct Lead : json::OpenString<Lead> {
    using OpenString::OpenString;
    static constexpr Constant good{"good"};
    static constexpr Constant quiet{"quiet"};
    static constexpr std::array known{good, quiet};
};

BOOST_DESCRIBE_STRUCT(Change, (), (kind, pct))
BOOST_DESCRIBE_STRUCT(Figure, (), (value, previous, change))
BOOST_DESCRIBE_STRUCT(Period2, (), (key, plus))
BOOST_DESCRIBE_STRUCT(InsightHeader::Range::Previous, (), (from, to))
BOOST_DESCRIBE_STRUCT(InsightHeader::Range, (), (from, to, previous))
BOOST_DESCRIBE_STRUCT(InsightHeader, (), (period, periods, range, plus))

} // namespace tandro::marketing
