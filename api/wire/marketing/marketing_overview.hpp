/*
 * Declares the data exchanged for the marketing page list, the overview and a card move, as plain
 * aggregates whose one operation is equality. The shared shapes sit in the inner `marketing`
 * namespace and the answers reach them through aliases, so a change there shows up in each place
 * that uses them. An overview answer carries cards with a key, and a move body sends such a key
 * back with the wanted move. The Boost.Describe lists in both namespaces name bases and members a
 * second time, so a new field has to be entered in its struct and in its list.
 */
#pragma once

#include "api/wire/marketing/marketing_shapes.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The marketing section's page list, its overview with the suggestion cards, and moving a card.

namespace tandro {

namespace marketing {

/// Steps done of steps there are.
struct Progress {
    // Neither count has an initialiser: `Progress{}` gives 0 of 0, while a plain local `Progress
    // p;` leaves both indeterminate. Code that works out a share must handle a `total` of 0.
    std::int64_t done;
    // Aggregate order is done, then total, so three of five is `Progress{3, 5}`; both are the same
    // type and a swap still compiles.
    std::int64_t total;

    // The defaulted comparison follows the members as declared, so a new member joins it without
    // an edit here, unlike the description list below.
    bool operator==(const Progress&) const = default;
};

/// What a suggestion card suggests.
struct CardKind : json::OpenString<CardKind> {
    using OpenString::OpenString;
    // The constant is the C++ spelling and the string is the wire spelling: code says
    // `hoursDiffer`, the message says "hours_differ". Renaming the constant stays inside the
    // program; changing the string changes the protocol.
    static constexpr Constant hoursDiffer{"hours_differ"};
    static constexpr Constant holidayHours{"holiday_hours"};
    static constexpr Constant unansweredReviews{"unanswered_reviews"};
    static constexpr Constant fewReviews{"few_reviews"};
    static constexpr Constant noPost{"no_post"};
    static constexpr Constant oldPhotos{"old_photos"};
    static constexpr Constant almostWin{"almost_win"};
    static constexpr Constant notIndexed{"not_indexed"};
    static constexpr Constant siteFix{"site_fix"};
    static constexpr Constant slowPage{"slow_page"};
    static constexpr Constant productsProblems{"products_problems"};
    static constexpr Constant shopNotOnGoogle{"shop_not_on_google"};
    static constexpr Constant profileNotConnected{"profile_not_connected"};
    static constexpr Constant clicksDropped{"clicks_dropped"};
    static constexpr Constant weakArea{"weak_area"};
    static constexpr Constant aiNotMentioned{"ai_not_mentioned"};
    // The array takes its element type and length from this list, 16 entries now. It is written
    // out by hand, so a new constant stays out of `known` until it is added here as well.
    static constexpr std::array known{
        hoursDiffer,      holidayHours,    unansweredReviews,   fewReviews,    noPost,
        oldPhotos,        almostWin,       notIndexed,          siteFix,       slowPage,
        productsProblems, shopNotOnGoogle, profileNotConnected, clicksDropped, weakArea,
        aiNotMentioned};
};

/// A card's figures; which are set depends on its kind, and absent ones are left out.
struct CardData {
    // Each of these string types passes itself to `OpenString`, so `Device` and `Side` have
    // different bases and are unrelated types, although both stand for a word.
    struct Device : json::OpenString<Device> {
        using OpenString::OpenString;
        static constexpr Constant phone{"phone"};
        static constexpr Constant desktop{"desktop"};
        static constexpr std::array known{phone, desktop};
    };
    struct Side : json::OpenString<Side> {
        using OpenString::OpenString;
        static constexpr Constant north{"north"};
        static constexpr Constant east{"east"};
        static constexpr Constant south{"south"};
        static constexpr Constant west{"west"};
        static constexpr std::array known{north, east, south, west};
    };

    // Present and zero differ: `if (data.count)` asks whether a count is there and is true for a
    // count of 0. The same trap is sharper for `lcpSlow`, where the test is also true when the
    // flag holds false, so read the value separately.
    std::optional<double> count;
    std::optional<double> days;
    std::optional<std::string> query;
    std::optional<double> place;
    std::optional<double> impressions;
    std::optional<std::string> page;
    std::optional<std::string> name;
    std::optional<std::string> date;
    std::optional<double> products;
    std::optional<double> pct;
    std::optional<double> clicks;
    std::optional<double> before;
    std::optional<std::string> group;
    // An empty optional says that no device was given, which is neither `phone` nor `desktop`;
    // reading it without a check is undefined behaviour.
    std::optional<Device> device;
    std::optional<double> seconds;
    /// True: slow to show its main content; false: slow to answer a tap.
    std::optional<bool> lcpSlow;
    std::optional<Side> side;
    std::optional<std::string> search;

    // Two empty optionals are equal, an empty one never equals a set one, and doubles compare
    // exactly. The card's kind is not stored here, so cards of different kinds can hold equal
    // data.
    bool operator==(const CardData&) const = default;
};

// The measurement of a done card's effect; each payload keeps its "kind" as read.
struct Measuring {
    // The tag that selects this payload in `Measure`, where the case is "measuring". It is an
    // ordinary string that starts empty, so a value built by hand does not carry the tag until
    // someone sets it.
    std::string kind;
    /// When the measurement is due.
    std::string on;

    bool operator==(const Measuring&) const = default;
};
// A finished measurement: which figure was taken, its two readings and how they compare. The type
// does not tie `dir` and `pct` to `from` and `to`, so whoever fills it keeps the four in
// agreement.
struct Measured {
    struct Metric {
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant gscClicks{"gsc_clicks"};
            static constexpr Constant gscImpressions{"gsc_impressions"};
            static constexpr Constant gscQueryClicks{"gsc_query_clicks"};
            static constexpr Constant gscPageClicks{"gsc_page_clicks"};
            static constexpr Constant speedLcp{"speed_lcp"};
            static constexpr Constant reviewsNew{"reviews_new"};
            static constexpr Constant reviewsUnanswered{"reviews_unanswered"};
            static constexpr Constant merchantProblems{"merchant_problems"};
            static constexpr Constant other{"other"};
            static constexpr std::array known{gscClicks,         gscImpressions,   gscQueryClicks,
                                              gscPageClicks,     speedLcp,         reviewsNew,
                                              reviewsUnanswered, merchantProblems, other};
        };

        Kind kind;
        // Nothing in the type links `query` or `page` to a particular `kind`, so check each for
        // presence before reading it.
        std::optional<std::string> query;
        std::optional<std::string> page;

        bool operator==(const Metric&) const = default;
    };
    struct Dir : json::OpenString<Dir> {
        using OpenString::OpenString;
        static constexpr Constant up{"up"};
        static constexpr Constant down{"down"};
        static constexpr Constant same{"same"};
        static constexpr std::array known{up, down, same};
    };

    // The union tag, "measured" for this case. It is not the same thing as `metric.kind`, which
    // tells what figure was measured.
    std::string kind;
    Metric metric;
    double from;
    double to;
    // Null means no percentage, while 0 is a percentage. With `from` at 0 a relative change has no
    // defined value, a case that null can express.
    json::Nullable<std::int64_t> pct;
    Dir dir;

    bool operator==(const Measured&) const = default;
};
// Gives "nothing measured" a case of its own inside `Measure`, which is why `LastDone::measure`
// needs no null state. It carries the tag and no other data.
struct None {
    std::string kind;

    bool operator==(const None&) const = default;
};

// Boost.Describe takes the type, its bases in the first parentheses and its members in the second.
// The lists stand in the namespace of the types they describe, and nested types are named in full
// once the outer class is complete. A member left out of its list still compiles and still counts
// in `==`, but code that walks the description does not see it. `Measure`, below, maps the three
// "kind" values to the payloads described here.
BOOST_DESCRIBE_STRUCT(Progress, (), (done, total))
BOOST_DESCRIBE_STRUCT(CardData, (),
                      (count, days, query, place, impressions, page, name, date, products, pct, clicks,
                       before, group, device, seconds, lcpSlow, side, search))
BOOST_DESCRIBE_STRUCT(Measuring, (), (kind, on))
BOOST_DESCRIBE_STRUCT(Measured::Metric, (), (kind, query, page))
BOOST_DESCRIBE_STRUCT(Measured, (), (kind, metric, from, to, pct, dir))
BOOST_DESCRIBE_STRUCT(None, (), (kind))

struct Measure : json::TaggedUnion<"kind", json::Case<"measuring", Measuring>,
                                   json::Case<"measured", Measured>, json::Case<"none", None>> {
    using TaggedUnion::TaggedUnion;
    using Measuring = marketing::Measuring;
    using Measured = marketing::Measured;
    using None = marketing::None;
};

} // namespace marketing

// `start` is null or a single progress for the whole section, apart from the progress a page may
// hold. The pages keep their vector order, and equality takes that order into account.
struct MarketingListResponse {
    using Start = marketing::Progress;
    // One entry of the list. The members up to `badge` belong to every page; the five optionals
    // after it are figures that a page may lack, and the type does not bind them to a `key`, so
    // test for presence instead of assuming it from the key.
    struct Page {
        struct Key : json::OpenString<Key> {
            using OpenString::OpenString;
            static constexpr Constant overview{"overview"};
            static constexpr Constant found{"found"};
            static constexpr Constant social{"social"};
            static constexpr Constant email{"email"};
            static constexpr Constant reviews{"reviews"};
            static constexpr Constant insights{"insights"};
            static constexpr Constant texts{"texts"};
            static constexpr std::array known{overview, found, social, email, reviews, insights, texts};
        };
        using Progress = marketing::Progress;
        // The two counts are plain numbers, so 0 is their empty state, while the time of the last
        // check has null for that.
        struct MapRank {
            std::int64_t searches;
            /// Null when never checked.
            json::Nullable<std::string> lastCheckedAt;
            /// Checks ready to run now.
            std::int64_t due;

            bool operator==(const MapRank&) const = default;
        };
        // The switch and the count are independent members: the type allows `sent` to be above 0
        // while `on` is false.
        struct Reviews {
            bool on;
            std::int64_t sent;

            bool operator==(const Reviews&) const = default;
        };

        Key key;
        /// False: the page opens at `webUrl` in the browser.
        bool native;
        std::string webUrl;
        // Null is no badge at all, and 0 is a number; a reader has to decide on both.
        json::Nullable<std::int64_t> badge;
        std::optional<Progress> progress;
        std::optional<MapRank> mapRank;
        // An absent value is not the same as 0 subscribers, which is a set optional holding 0.
        std::optional<std::int64_t> subscribers;
        std::optional<Reviews> reviews;
        std::optional<std::int64_t> textYes;

        bool operator==(const Page&) const = default;
    };

    json::Nullable<Start> start;
    std::vector<Page> pages;

    bool operator==(const MarketingListResponse&) const = default;
};

struct MarketingOverviewQuery {
    using Period = marketing::Period;

    // When this is empty the request names no period; the period the figures cover is then read
    // from `insights->period` in the answer.
    std::optional<Period> period;

    bool operator==(const MarketingOverviewQuery&) const = default;
};

// Absence has two forms at the top level: `social` is a member that can be null, while `insights`
// is an optional. The steps and the readiness word are there in both situations.
struct MarketingOverviewResponse {
    /// Whether the number insights are ready.
    struct Numbers : json::OpenString<Numbers> {
        using OpenString::OpenString;
        // This outer `Numbers` is a word, not a set of figures; `Insights` below declares a struct
        // with the same name.
        static constexpr Constant notYet{"not_yet"};
        static constexpr Constant ready{"ready"};
        static constexpr std::array known{notYet, ready};
    };
    /// A getting-started step; the step-specific fields are left out when absent.
    struct Step {
        struct Key : json::OpenString<Key> {
            using OpenString::OpenString;
            static constexpr Constant website{"website"};
            static constexpr Constant reviews{"reviews"};
            static constexpr Constant google{"google"};
            static constexpr Constant map{"map"};
            static constexpr Constant social{"social"};
            static constexpr std::array known{website, reviews, google, map, social};
        };
        // A state word for the website step and not its address; `host` and `webUrl` are separate
        // members.
        struct Website : json::OpenString<Website> {
            using OpenString::OpenString;
            static constexpr Constant none{"none"};
            static constexpr Constant draft{"draft"};
            static constexpr Constant waiting{"waiting"};
            static constexpr Constant onGoogle{"on_google"};
            static constexpr std::array known{none, draft, waiting, onGoogle};
        };
        // Three states here, whereas `MarketingListResponse::Page::Reviews` is a struct with a
        // bool and a count. The shared name does not make them interchangeable.
        struct Reviews : json::OpenString<Reviews> {
            using OpenString::OpenString;
            static constexpr Constant off{"off"};
            static constexpr Constant link{"link"};
            static constexpr Constant on{"on"};
            static constexpr std::array known{off, link, on};
        };

        Key key;
        bool done;
        std::optional<Website> website;
        std::optional<std::string> host;
        std::optional<Reviews> reviews;
        std::optional<std::int64_t> sent;
        // `Nullable`, where the fields just above are `optional`: its empty state is null, so
        // handle it apart from those that are left out.
        json::Nullable<std::string> webUrl;

        bool operator==(const Step&) const = default;
    };
    struct Social {
        struct Post {
            std::string id;
            std::string title;
            // Date and time are two strings with no zone beside them, so this object alone does
            // not fix an instant.
            std::string localDate;
            std::string localTime;
            /// Waits for the owner's approval.
            bool waiting;

            bool operator==(const Post&) const = default;
        };

        std::int64_t accounts;
        // A count of its own, not derived from `posts`; do not replace it with the length of that
        // list.
        std::int64_t drafts;
        std::vector<Post> posts;
        std::string webUrl;

        bool operator==(const Social&) const = default;
    };
    // The period header, the week, the figures, the trend and the cards in one object. It has
    // `period`, `periods`, `range` and `plus` like `marketing::InsightHeader`, but does not derive
    // from it because the ranges differ.
    struct Insights {
        using Period = marketing::Period;
        using Period2 = marketing::Period2;
        // Has no `previous` range, unlike `InsightHeader::Range`; the two types cannot stand in
        // for each other.
        struct Range {
            std::string from;
            std::string to;

            bool operator==(const Range&) const = default;
        };
        // The week has its own `from` and `to`, independent of the range of the chosen period.
        struct Week {
            using Lead = marketing::Lead;

            std::string from;
            std::string to;
            // Null is "no figure" and 0 is a week without visitors. `enquiries` below has no null
            // state, so there 0 is the lowest it can say.
            json::Nullable<std::int64_t> visitors;
            json::Nullable<std::int64_t> visitorsBefore;
            std::int64_t enquiries;
            json::Nullable<std::int64_t> googleClicks;
            json::Nullable<std::int64_t> newReviews;
            // Null when the week is given no reading; that is neither `good` nor `quiet`.
            json::Nullable<Lead> lead;
            std::string emailUrl;
            std::string pastUrl;

            bool operator==(const Week&) const = default;
        };
        // Inside `Insights` this struct hides the outer `Numbers`, so the member `numbers` below
        // holds figures, while the one on the response holds the readiness word.
        struct Numbers {
            using Visitors = marketing::Figure;
            using Enquiries = marketing::Figure;
            /// Money in minor units of `currency`.
            struct Sales : marketing::Figure {
                // Belongs to both inherited amounts, `value` and `previous`. With "EUR" a value of
                // 1250 is 12.50; for a currency without a minor unit, such as "JPY", it is 1250.
                std::string currency;

                // Compares the `Figure` base first and then the currency, so equal amounts in
                // different currencies are unequal.
                bool operator==(const Sales&) const = default;
            };
            using Calls = marketing::Figure;
            // Absence has two levels: the whole object can be null in `Numbers`, and each field
            // inside it can be null by itself. Check the outer one first.
            struct Rating {
                json::Nullable<double> rating;
                json::Nullable<std::int64_t> reviews;
                json::Nullable<std::int64_t> newReviews;

                bool operator==(const Rating&) const = default;
            };
            using Ai = marketing::Figure;
            using GoogleClicks = marketing::Figure;

            // Five of the seven members are plain `Figure` objects that show absence through their
            // own null fields; `sales` and `rating` can be null as a whole. The five share one
            // type through aliases, so a swapped assignment compiles.
            Visitors visitors;
            Enquiries enquiries;
            json::Nullable<Sales> sales;
            Calls calls;
            json::Nullable<Rating> rating;
            Ai ai;
            GoogleClicks googleClicks;

            bool operator==(const Numbers&) const = default;
        };
        /// Website visits on one day of the period and the matching day before.
        struct TrendItem {
            // One label for both values: `before` belongs to the matching earlier day, whose date
            // is not given here.
            std::string day;
            // Null marks a day without a figure and 0 a day without visits; turning null into 0
            // would make a gap look like a drop.
            json::Nullable<double> value;
            json::Nullable<double> before;

            bool operator==(const TrendItem&) const = default;
        };
        /// The suggestion cards.
        struct Cards {
            // A card on offer. Read `kind` first to know which fields of `data` to look for, and
            // `action` for what the card leads to.
            struct ShownItem {
                using Kind = marketing::CardKind;
                struct Action : json::OpenString<Action> {
                    using OpenString::OpenString;
                    static constexpr Constant studioFix{"studio_fix"};
                    static constexpr Constant ownerTask{"owner_task"};
                    static constexpr Constant connect{"connect"};
                    static constexpr Constant plannerDraft{"planner_draft"};
                    static constexpr std::array known{studioFix, ownerTask, connect, plannerDraft};
                };
                using DataValue = marketing::CardData;

                /// Opaque; sent back unchanged in a move.
                std::string key;
                Kind kind;
                Action action;
                std::string webUrl;
                DataValue data;

                bool operator==(const ShownItem&) const = default;
            };
            // Shares kind and data with a shown card but has no action or address; in their place
            // it says when and by whom the card was done and what came of it.
            struct LastDone {
                using Kind = marketing::CardKind;
                using DataValue = marketing::CardData;
                struct By : json::OpenString<By> {
                    using OpenString::OpenString;
                    static constexpr Constant person{"person"};
                    static constexpr Constant tandro{"tandro"};
                    static constexpr std::array known{person, tandro};
                };
                using Measure = marketing::Measure;

                // A card key here too; `InsightsCardMoveBody` takes a key together with a move,
                // one of which is `undo`.
                std::string key;
                Kind kind;
                DataValue data;
                std::string doneAt;
                By by;
                Measure measure;

                bool operator==(const LastDone&) const = default;
            };

            std::vector<ShownItem> shown;
            // Stored separately from `shown`, so three cards with a total of nine is a valid
            // state.
            std::int64_t total;
            /// Null when the plan shows every card.
            json::Nullable<std::int64_t> limit;
            json::Nullable<LastDone> lastDone;
            std::string doneUrl;

            bool operator==(const Cards&) const = default;
        };
        /// How fresh each source's figures are: a day or a time.
        struct Fresh {
            // Each source can be null without the others. Since a string may be a day or a time, a
            // reader has to accept both forms.
            json::Nullable<std::string> gsc;
            json::Nullable<std::string> ga;
            json::Nullable<std::string> gbp;

            bool operator==(const Fresh&) const = default;
        };

        Period period;
        std::vector<Period2> periods;
        Range range;
        Week week;
        Numbers numbers;
        std::vector<TrendItem> trend;
        Cards cards;
        Fresh fresh;
        // About the answer as a whole; `Period2::plus` marks a single period on offer.
        bool plus;

        bool operator==(const Insights&) const = default;
    };

    std::vector<Step> steps;
    // The readiness word, resolved in the scope of the response; the figures are in
    // `insights->numbers`.
    Numbers numbers;
    std::string insightsUrl;
    json::Nullable<Social> social;
    /// Left out when there are none to show.
    std::optional<Insights> insights;

    bool operator==(const MarketingOverviewResponse&) const = default;
};

// The request that acts on one card, identified by its key alone; no kind or data goes with it.
struct InsightsCardMoveBody {
    struct Move : json::OpenString<Move> {
        using OpenString::OpenString;
        static constexpr Constant snooze{"snooze"};
        static constexpr Constant done{"done"};
        static constexpr Constant undo{"undo"};
        static constexpr std::array known{snooze, done, undo};
    };

    /// The card's key exactly as the overview sent it.
    std::string key;
    // Has no initialiser in the struct, so the sender has to choose one of the moves explicitly.
    Move move;

    bool operator==(const InsightsCardMoveBody&) const = default;
};

struct InsightsCardMoveResponse {
    // A bare yes or no: false comes without a reason, and no card list is returned, so a caller
    // that needs the cards afterwards reads the overview again.
    bool moved;

    bool operator==(const InsightsCardMoveResponse&) const = default;
};

// Describes the nested types by their full names, followed by the type that holds them. `Sales`
// also names `marketing::Figure` as its base; without that entry its value, previous and change
// would not be reachable through its description.
BOOST_DESCRIBE_STRUCT(MarketingListResponse::Page::MapRank, (), (searches, lastCheckedAt, due))
BOOST_DESCRIBE_STRUCT(MarketingListResponse::Page::Reviews, (), (on, sent))
BOOST_DESCRIBE_STRUCT(MarketingListResponse::Page, (),
                      (key, native, webUrl, badge, progress, mapRank, subscribers, reviews, textYes))
BOOST_DESCRIBE_STRUCT(MarketingListResponse, (), (start, pages))
BOOST_DESCRIBE_STRUCT(MarketingOverviewQuery, (), (period))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Step, (), (key, done, website, host, reviews, sent, webUrl))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Social::Post, (), (id, title, localDate, localTime, waiting))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Social, (), (accounts, drafts, posts, webUrl))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Range, (), (from, to))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Week, (),
                      (from, to, visitors, visitorsBefore, enquiries, googleClicks, newReviews, lead,
                       emailUrl, pastUrl))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Numbers::Sales, (marketing::Figure), (currency))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Numbers::Rating, (), (rating, reviews, newReviews))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Numbers, (),
                      (visitors, enquiries, sales, calls, rating, ai, googleClicks))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::TrendItem, (), (day, value, before))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Cards::ShownItem, (),
                      (key, kind, action, webUrl, data))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Cards::LastDone, (),
                      (key, kind, data, doneAt, by, measure))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Cards, (),
                      (shown, total, limit, lastDone, doneUrl))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights::Fresh, (), (gsc, ga, gbp))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse::Insights, (),
                      (period, periods, range, week, numbers, trend, cards, fresh, plus))
BOOST_DESCRIBE_STRUCT(MarketingOverviewResponse, (), (steps, numbers, insightsUrl, social, insights))
BOOST_DESCRIBE_STRUCT(InsightsCardMoveBody, (), (key, move))
BOOST_DESCRIBE_STRUCT(InsightsCardMoveResponse, (), (moved))

} // namespace tandro
