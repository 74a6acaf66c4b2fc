/*
 * Holds plain data shapes for insight requests and their answers, with memberwise equality and
 * Boost.Describe member lists but no logic of its own. Shapes used by several types come first, in
 * `marketing`, because the later structs embed or derive from them. Three of the four queries add
 * nothing to `PeriodQuery`; the website one declares its own period beside a site id. The four
 * insight answers derive from `marketing::InsightHeader`, while the competitor answers stand
 * alone. A changed member has to be changed in its describe list too.
 */
#pragma once

#include "api/wire/marketing/marketing_shapes.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The website, Google search, local-profile and sales insights over one period, and following competitors.
// Each answer starts with the insight period header; absent optionals of an answer are written as null and a
// query leaves its period out when absent.

namespace tandro {

namespace marketing {

/// The period asked for.
struct PeriodQuery {
    using Period = marketing::Period;

    // Queries that derive from this struct inherit both the member and the nested name, so
    // `InsightsSalesQuery::Period` is valid without another alias.
    std::optional<Period> period;

    // Two absent periods compare equal, and an absent period differs from any period that is
    // present.
    bool operator==(const PeriodQuery&) const = default;
};

/// A page, channel, device or country with its figure and share.
struct Breakdown {
    std::string key;
    std::string label;
    double value;
    double share;

    // The doubles are compared exactly, so a share computed as 0.1 + 0.2 does not equal one
    // written as 0.3.
    bool operator==(const Breakdown&) const = default;
};

/// How fresh one source's figures are.
struct SourceDays {
    // The three days are independently nullable, so one being present says nothing of the others;
    // test each before using it.
    json::Nullable<std::string> first;
    json::Nullable<std::string> latest;
    json::Nullable<std::string> latestFinal;

    bool operator==(const SourceDays&) const = default;
};

/// Counts of the local profile over a period.
struct LocalCounts {
    // Seven integers of one type stand in a row, so initialisers given by position in the wrong
    // order still compile; naming the members avoids that.
    std::int64_t calls;
    std::int64_t directions;
    std::int64_t website;
    std::int64_t bookings;
    std::int64_t search;
    std::int64_t maps;
    // Not a count of actions like the members above, so a sum over the profile's activity has to
    // leave it out.
    std::int64_t days;
    json::Nullable<std::string> through;

    bool operator==(const LocalCounts&) const = default;
};

/// Takings by channel; "in_person" keeps its underscore on the wire.
struct ByChannel {
    // By position, {100, 40, 0, 25} means 100 online, 40 in person, 0 from invoices and 25 from
    // tickets; reordering the members would silently change that meaning.
    std::int64_t online;
    std::int64_t in_person;
    std::int64_t invoices;
    std::int64_t tickets;

    bool operator==(const ByChannel&) const = default;
};

/// The sales figures of a period.
struct SalesFigures {
    using ByChannel = marketing::ByChannel;
    // Carries its own currency, so entries with different currencies cannot simply be added to
    // each other or to the enclosing `amount`.
    struct OtherItem {
        std::string currency;
        std::int64_t amount;

        bool operator==(const OtherItem&) const = default;
    };
    struct Customers {
        // One shape serves new and returning customers; `New` and `Returning` are aliases of it,
        // so the compiler will not catch one passed for the other.
        struct Group {
            std::int64_t people;
            std::int64_t amount;

            bool operator==(const Group&) const = default;
        };
        using New = Group;
        using Returning = Group;

        // `new` is a C++ keyword, hence the trailing underscore; the describe list has to use the
        // same spelling.
        New new_;
        Returning returning;
        // A bare number with no amount beside it, unlike the two groups above, so takings from
        // walk-ins cannot be read from this struct.
        std::int64_t walkIns;

        bool operator==(const Customers&) const = default;
    };

    std::int64_t amount;
    std::int64_t refunded;
    std::int64_t count;
    // Nothing here checks that the channels add up to `amount`; code that needs the two to agree
    // has to compare them itself.
    ByChannel byChannel;
    std::vector<OtherItem> other;
    Customers customers;

    bool operator==(const SalesFigures&) const = default;
};

// Boost.Describe needs these in the namespace of the types and after their definitions. A misspelt
// member fails to compile, but one left out of its list compiles and is simply invisible to
// reflection. Nested types need entries of their own, as describing the outer struct does not
// describe them.
BOOST_DESCRIBE_STRUCT(PeriodQuery, (), (period))
BOOST_DESCRIBE_STRUCT(Breakdown, (), (key, label, value, share))
BOOST_DESCRIBE_STRUCT(SourceDays, (), (first, latest, latestFinal))
BOOST_DESCRIBE_STRUCT(LocalCounts, (), (calls, directions, website, bookings, search, maps, days, through))
BOOST_DESCRIBE_STRUCT(ByChannel, (), (online, in_person, invoices, tickets))
BOOST_DESCRIBE_STRUCT(SalesFigures::OtherItem, (), (currency, amount))
BOOST_DESCRIBE_STRUCT(SalesFigures::Customers::Group, (), (people, amount))
BOOST_DESCRIBE_STRUCT(SalesFigures::Customers, (), (new_, returning, walkIns))
BOOST_DESCRIBE_STRUCT(SalesFigures, (), (amount, refunded, count, byChannel, other, customers))

} // namespace marketing

/// Both fields are left out when absent.
struct InsightsWebsiteQuery {
    using Period = marketing::Period;

    std::optional<Period> period;
    // An absent site is left out of the query, whereas the answer's own `siteId` is nullable and
    // written as null.
    std::optional<std::string> siteId;

    bool operator==(const InsightsWebsiteQuery&) const = default;
};

struct InsightsWebsiteResponse : marketing::InsightHeader {
    struct Site {
        std::string id;
        std::string name;
        json::Nullable<std::string> host;
        bool live;

        bool operator==(const Site&) const = default;
    };
    // A struct pairing the kind with a flag, whereas the Google answer's `State` is the open
    // string itself; code shared between the two has to read `state.kind` here and `state` there.
    struct State {
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant settingUp{"setting_up"};
            static constexpr Constant collecting{"collecting"};
            static constexpr Constant paused{"paused"};
            static constexpr Constant ready{"ready"};
            // The array is built from the constants, so they must be declared above it, and a new
            // constant must be added here as well to be listed.
            static constexpr std::array known{settingUp, collecting, paused, ready};
        };

        Kind kind;
        /// A fix is under way.
        bool fixing;

        bool operator==(const State&) const = default;
    };
    // The five aliases name one type, `marketing::Figure`, so only the member name tells visitors
    // from visits or clicks from impressions.
    struct Tiles {
        using Visitors = marketing::Figure;
        using Visits = marketing::Figure;
        using Enquiries = marketing::Figure;
        using SearchClicks = marketing::Figure;
        using SearchImpressions = marketing::Figure;

        Visitors visitors;
        Visits visits;
        Enquiries enquiries;
        SearchClicks searchClicks;
        SearchImpressions searchImpressions;

        bool operator==(const Tiles&) const = default;
    };
    struct DailyItem {
        std::string day;
        // Null is not zero: a day may lack a visitor figure and still carry an enquiry count, so
        // an entry such as {day, null, 2} should keep its 2.
        json::Nullable<double> visitors;
        std::int64_t enquiries;

        bool operator==(const DailyItem&) const = default;
    };
    using Page = marketing::Breakdown;
    using Channel = marketing::Breakdown;
    using Device = marketing::Breakdown;
    using Country = marketing::Breakdown;
    struct Query {
        std::string query;
        std::int64_t clicks;
        std::int64_t impressions;
        // Null when there is no position; replacing it with 0 would sort the query ahead of one at
        // position 1.
        json::Nullable<double> position;

        bool operator==(const Query&) const = default;
    };
    // The days of the two sources are kept apart because one may be further behind than the other;
    // both have the same type, so a swap would compile.
    struct Fresh {
        using Ga = marketing::SourceDays;
        using Gsc = marketing::SourceDays;

        Ga ga;
        Gsc gsc;

        bool operator==(const Fresh&) const = default;
    };
    struct EnquiryValue {
        /// Money, minor units of `currency`.
        std::int64_t amount;
        std::int64_t won;
        std::int64_t priced;
        std::string currency;

        bool operator==(const EnquiryValue&) const = default;
    };
    /// A change whose effect the service watches.
    struct Move {
        // Inside `Move` this name hides the outer `State`, which is a different type with other
        // values.
        struct State : json::OpenString<State> {
            using OpenString::OpenString;
            static constexpr Constant watching{"watching"};
            static constexpr Constant done{"done"};
            static constexpr std::array known{watching, done};
        };
        // Also hides an outer name: these entries carry clicks, not the visitors and enquiries of
        // the answer's own `daily`.
        struct DailyItem {
            std::string day;
            std::int64_t clicks;

            bool operator==(const DailyItem&) const = default;
        };

        State state;
        std::string since;
        // An integer, unlike the text `day` of the entries in `daily`.
        std::int64_t day;
        std::vector<DailyItem> daily;
        // A double beside integer clicks, so compare in floating point: cutting 3.5 down to 3
        // would make a day with 3 clicks look level when it is below.
        json::Nullable<double> before;

        bool operator==(const Move&) const = default;
    };

    std::vector<Site> sites;
    json::Nullable<std::string> siteId;
    // Always present, even when the lists below are empty, so read it before taking an empty list
    // as a result of zero.
    State state;
    Tiles tiles;
    std::vector<DailyItem> daily;
    std::vector<Page> pages;
    std::vector<Channel> channels;
    std::vector<Device> devices;
    std::vector<Country> countries;
    std::vector<Query> queries;
    Fresh fresh;
    // Null means the whole value is missing, which differs from a present one whose `amount` is 0;
    // `move` below is nullable in the same way.
    json::Nullable<EnquiryValue> enquiryValue;
    json::Nullable<Move> move;
    json::Nullable<std::string> csvUrl;
    std::string webUrl;

    bool operator==(const InsightsWebsiteResponse&) const = default;
};

// Adds no member to its base but is a type of its own, so it can have its own codec and overloads.
// As an aggregate, its first initialiser is the `PeriodQuery` base.
struct InsightsGoogleQuery : marketing::PeriodQuery {
    bool operator==(const InsightsGoogleQuery&) const = default;
};

struct InsightsGoogleResponse : marketing::InsightHeader {
    struct State : json::OpenString<State> {
        using OpenString::OpenString;
        static constexpr Constant noSite{"no_site"};
        static constexpr Constant noNumbers{"no_numbers"};
        static constexpr Constant ready{"ready"};
        static constexpr std::array known{noSite, noNumbers, ready};
    };
    struct Tiles {
        using Clicks = marketing::Figure;
        using Seen = marketing::Figure;
        /// The average place; it has no change.
        struct Place {
            json::Nullable<double> value;
            json::Nullable<double> previous;

            bool operator==(const Place&) const = default;
        };

        Clicks clicks;
        Seen seen;
        Place place;
        // Nullable on its own, so the tiles can be present while this share is missing.
        json::Nullable<double> brandShare;

        bool operator==(const Tiles&) const = default;
    };
    // Either figure may be null without the other: {day, null, 4.0} has only an earlier value, and
    // dropping the entry would lose that point.
    struct DailyItem {
        std::string day;
        json::Nullable<double> value;
        json::Nullable<double> before;

        bool operator==(const DailyItem&) const = default;
    };
    /// One search (named `Searche`, not `Search`).
    struct Searche {
        std::string query;
        std::int64_t clicks;
        json::Nullable<double> place;

        bool operator==(const Searche&) const = default;
    };
    // Not the website answer's `Page`, which is a `marketing::Breakdown` with a label and share;
    // this one has only the page and its clicks.
    struct Page {
        std::string page;
        std::int64_t clicks;

        bool operator==(const Page&) const = default;
    };

    State state;
    // The whole set may be null, unlike the website answer's `tiles`, so test it before reading a
    // tile.
    json::Nullable<Tiles> tiles;
    std::vector<DailyItem> daily;
    std::vector<Searche> searches;
    std::vector<Page> pages;
    /// Searches the business almost wins.
    std::int64_t almost;
    std::int64_t notIndexed;
    // A single nullable text here, where the website answer has a struct with days for two
    // sources.
    json::Nullable<std::string> fresh;
    std::string webUrl;
    std::string searchUrl;
    std::string checkUrl;

    bool operator==(const InsightsGoogleResponse&) const = default;
};

struct InsightsLocalQuery : marketing::PeriodQuery {
    bool operator==(const InsightsLocalQuery&) const = default;
};

struct InsightsLocalResponse : marketing::InsightHeader {
    struct Profile {
        json::Nullable<double> rating;
        // Null and 0 are different: 0 is a known count of no reviews.
        json::Nullable<std::int64_t> reviews;
        json::Nullable<std::string> syncedAt;

        bool operator==(const Profile&) const = default;
    };
    using Now = marketing::LocalCounts;
    using Before = marketing::LocalCounts;
    struct Terms {
        // The type allows `count`, `below`, both or neither to be present, so a reader has to test
        // each and handle a term with no number.
        struct Term {
            std::string term;
            json::Nullable<std::int64_t> count;
            json::Nullable<std::int64_t> below;

            bool operator==(const Term&) const = default;
        };

        std::string month;
        std::vector<Term> terms;

        bool operator==(const Terms&) const = default;
    };
    struct Competitors {
        struct Line {
            /// How reading the competitor's website went.
            struct Status : json::OpenString<Status> {
                using OpenString::OpenString;
                static constexpr Constant waiting{"waiting"};
                static constexpr Constant ok{"ok"};
                static constexpr Constant blockedRobots{"blocked_robots"};
                static constexpr Constant blockedSignals{"blocked_signals"};
                static constexpr Constant unreachable{"unreachable"};
                static constexpr std::array known{waiting, ok, blockedRobots, blockedSignals, unreachable};
            };
            // The lists cannot be null, so an empty `services` does not tell "none found" from
            // "not known"; the nullable members can make that distinction.
            struct Facts {
                json::Nullable<double> pages;
                json::Nullable<double> wordsPerPage;
                std::vector<std::string> services;
                // Has three states: true, false and null. Treating null as false would turn an
                // unknown into a definite no.
                json::Nullable<bool> hours;
                json::Nullable<std::string> booking;
                std::vector<std::string> types;
                json::Nullable<double> speedScore;
                json::Nullable<double> fieldLcpMs;

                bool operator==(const Facts&) const = default;
            };

            /// The removal's `competitorId`.
            std::string id;
            std::string host;
            bool canRate;
            Status status;
            // Null is separate from facts that are present but hold only nulls and empty lists;
            // test this before reaching into them.
            json::Nullable<Facts> facts;
            json::Nullable<double> links;
            json::Nullable<std::string> crawledAt;

            bool operator==(const Line&) const = default;
        };

        // Sent as a plain figure; nothing in this struct holds the length of `lines` to it.
        std::int64_t max;
        // Null and an empty list are distinct values and compare unequal, so a reader should not
        // fold one into the other.
        json::Nullable<std::vector<Line>> lines;

        bool operator==(const Competitors&) const = default;
    };

    std::string timeZone;
    json::Nullable<Profile> profile;
    // Both periods are nullable here, while the sales answer always carries its `now` and
    // `before`.
    json::Nullable<Now> now;
    json::Nullable<Before> before;
    json::Nullable<Terms> terms;
    Competitors competitors;
    std::string connectUrl;
    std::string webUrl;

    bool operator==(const InsightsLocalResponse&) const = default;
};

struct CompetitorAddBody {
    /// The text naming the competitor, as entered.
    std::string input;

    bool operator==(const CompetitorAddBody&) const = default;
};

// Gives only the id and host; the status and facts of a competitor are in the `Line` entries of
// the local insights.
struct CompetitorAddResponse {
    std::string id;
    std::string host;

    bool operator==(const CompetitorAddResponse&) const = default;
};

// False is a well-formed answer too, so receiving this struct does not by itself mean that
// something was removed.
struct CompetitorRemoveResponse {
    bool removed;

    bool operator==(const CompetitorRemoveResponse&) const = default;
};

struct InsightsSalesQuery : marketing::PeriodQuery {
    bool operator==(const InsightsSalesQuery&) const = default;
};

struct InsightsSalesResponse : marketing::InsightHeader {
    using Now = marketing::SalesFigures;
    using Before = marketing::SalesFigures;
    // Uses the same channel shape as the period's figures, so one routine can read the split of a
    // bucket and of the whole period.
    struct Bucket {
        using ByChannel = marketing::ByChannel;

        std::string from;
        std::string to;
        std::int64_t amount;
        ByChannel byChannel;

        bool operator==(const Bucket&) const = default;
    };
    /// What is owed on invoices.
    struct Owed {
        std::string currency;
        std::int64_t amount;
        std::int64_t invoices;
        std::int64_t overdue;
        // Null is not an age of 0 days, and `paidOnTime` below likewise tells a missing figure
        // from a rate of 0.
        json::Nullable<std::int64_t> oldestDays;
        json::Nullable<double> paidOnTime;
        std::int64_t paidCounted;

        bool operator==(const Owed&) const = default;
    };
    struct BestItem {
        std::string name;
        std::int64_t qty;
        std::int64_t amount;
        bool ticket;

        bool operator==(const BestItem&) const = default;
    };

    std::string timeZone;
    // Can be null while `owed` carries a currency of its own, so do not label the owed amount with
    // this one.
    json::Nullable<std::string> currency;
    Now now;
    Before before;
    std::vector<Bucket> buckets;
    json::Nullable<Owed> owed;
    std::vector<BestItem> best;
    std::string webUrl;

    bool operator==(const InsightsSalesResponse&) const = default;
};

// The second argument names the base and the third only the struct's own members; without the
// base, the inherited header or period would be missing from reflection. Queries with an empty
// last list therefore still expose `period`.
BOOST_DESCRIBE_STRUCT(InsightsWebsiteQuery, (), (period, siteId))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::Site, (), (id, name, host, live))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::State, (), (kind, fixing))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::Tiles, (),
                      (visitors, visits, enquiries, searchClicks, searchImpressions))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::DailyItem, (), (day, visitors, enquiries))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::Query, (), (query, clicks, impressions, position))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::Fresh, (), (ga, gsc))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::EnquiryValue, (), (amount, won, priced, currency))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::Move::DailyItem, (), (day, clicks))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse::Move, (), (state, since, day, daily, before))
BOOST_DESCRIBE_STRUCT(InsightsWebsiteResponse, (marketing::InsightHeader),
                      (sites, siteId, state, tiles, daily, pages, channels, devices, countries, queries,
                       fresh, enquiryValue, move, csvUrl, webUrl))
BOOST_DESCRIBE_STRUCT(InsightsGoogleQuery, (marketing::PeriodQuery), ())
BOOST_DESCRIBE_STRUCT(InsightsGoogleResponse::Tiles::Place, (), (value, previous))
BOOST_DESCRIBE_STRUCT(InsightsGoogleResponse::Tiles, (), (clicks, seen, place, brandShare))
BOOST_DESCRIBE_STRUCT(InsightsGoogleResponse::DailyItem, (), (day, value, before))
BOOST_DESCRIBE_STRUCT(InsightsGoogleResponse::Searche, (), (query, clicks, place))
BOOST_DESCRIBE_STRUCT(InsightsGoogleResponse::Page, (), (page, clicks))
BOOST_DESCRIBE_STRUCT(InsightsGoogleResponse, (marketing::InsightHeader),
                      (state, tiles, daily, searches, pages, almost, notIndexed, fresh, webUrl, searchUrl,
                       checkUrl))
BOOST_DESCRIBE_STRUCT(InsightsLocalQuery, (marketing::PeriodQuery), ())
BOOST_DESCRIBE_STRUCT(InsightsLocalResponse::Profile, (), (rating, reviews, syncedAt))
BOOST_DESCRIBE_STRUCT(InsightsLocalResponse::Terms::Term, (), (term, count, below))
BOOST_DESCRIBE_STRUCT(InsightsLocalResponse::Terms, (), (month, terms))
BOOST_DESCRIBE_STRUCT(InsightsLocalResponse::Competitors::Line::Facts, (),
                      (pages, wordsPerPage, services, hours, booking, types, speedScore, fieldLcpMs))
BOOST_DESCRIBE_STRUCT(InsightsLocalResponse::Competitors::Line, (),
                      (id, host, canRate, status, facts, links, crawledAt))
BOOST_DESCRIBE_STRUCT(InsightsLocalResponse::Competitors, (), (max, lines))
BOOST_DESCRIBE_STRUCT(InsightsLocalResponse, (marketing::InsightHeader),
                      (timeZone, profile, now, before, terms, competitors, connectUrl, webUrl))
BOOST_DESCRIBE_STRUCT(CompetitorAddBody, (), (input))
BOOST_DESCRIBE_STRUCT(CompetitorAddResponse, (), (id, host))
BOOST_DESCRIBE_STRUCT(CompetitorRemoveResponse, (), (removed))
BOOST_DESCRIBE_STRUCT(InsightsSalesQuery, (marketing::PeriodQuery), ())
BOOST_DESCRIBE_STRUCT(InsightsSalesResponse::Bucket, (), (from, to, amount, byChannel))
BOOST_DESCRIBE_STRUCT(InsightsSalesResponse::Owed, (),
                      (currency, amount, invoices, overdue, oldestDays, paidOnTime, paidCounted))
BOOST_DESCRIBE_STRUCT(InsightsSalesResponse::BestItem, (), (name, qty, amount, ticket))
BOOST_DESCRIBE_STRUCT(InsightsSalesResponse, (marketing::InsightHeader),
                      (timeZone, currency, now, before, buckets, owed, best, webUrl))

} // namespace tandro
