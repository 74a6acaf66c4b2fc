#pragma once

#include "api/wire/common/event_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Map rank: where the business comes up in the place search from a grid of spots around the shop; the live
// check of one search phrase, streamed as events; and looking up the places a check reported. Distances are
// kilometres.

namespace tandro {

namespace map_rank {

/// A monthly check or one asked for now.
struct CheckKind : json::OpenString<CheckKind> {
    using OpenString::OpenString;
    static constexpr Constant monthly{"monthly"};
    static constexpr Constant checkNow{"check_now"};
    static constexpr std::array known{monthly, checkNow};
};

/// Where check results come from.
struct Source : json::OpenString<Source> {
    using OpenString::OpenString;
    static constexpr Constant places{"places"};
    static constexpr Constant fake{"fake"};
    static constexpr std::array known{places, fake};
};

} // namespace map_rank

struct MapRankResponse {
    struct Setup {
        std::string placeId;
        std::vector<std::string> searches;
        double radiusKm;
        /// Spots per side of the square grid.
        std::int64_t size;
        std::int64_t dayOfMonth;
        /// The plan covers only part of the set-up.
        bool trimmed;

        bool operator==(const Setup&) const = default;
    };
    /// One search phrase (named `Searche`, not `Search`).
    struct Searche {
        struct Last {
            std::string at;
            std::int64_t size;
            double radiusKm;

            bool operator==(const Last&) const = default;
        };

        std::string words;
        bool monthlyDue;
        std::int64_t checkNowLeft;
        std::string nextMonthly;
        json::Nullable<Last> last;

        bool operator==(const Searche&) const = default;
    };
    struct Limits {
        std::int64_t searches;
        std::int64_t maxSize;
        std::int64_t checkNow;
        bool plus;

        bool operator==(const Limits&) const = default;
    };
    using Source = map_rank::Source;
    struct KeptItem {
        struct Check {
            using Kind = map_rank::CheckKind;
            struct Point {
                std::int64_t idx;
                /// 1-based; absent when not in the top 20.
                json::Nullable<std::int64_t> rank;

                bool operator==(const Point&) const = default;
            };

            std::string id;
            std::string at;
            Kind kind;
            std::int64_t size;
            double radiusKm;
            std::vector<Point> points;

            bool operator==(const Check&) const = default;
        };

        std::string words;
        std::vector<Check> checks;

        bool operator==(const KeptItem&) const = default;
    };
    struct Tab : json::OpenString<Tab> {
        using OpenString::OpenString;
        static constexpr Constant rank{"rank"};
        static constexpr Constant search{"search"};
        static constexpr Constant check{"check"};
        static constexpr Constant profile{"profile"};
        static constexpr Constant shop{"shop"};
        static constexpr Constant listings{"listings"};
        static constexpr std::array known{rank, search, check, profile, shop, listings};
    };
    struct TabUrls {
        std::string search;
        std::string check;
        std::string profile;
        std::string shop;
        std::optional<std::string> listings;

        bool operator==(const TabUrls&) const = default;
    };

    json::Nullable<Setup> setup;
    std::vector<Searche> searches;
    Limits limits;
    Source source;
    bool history;
    std::vector<KeptItem> kept;
    std::vector<Tab> tabs;
    std::string webUrl;
    TabUrls tabUrls;

    bool operator==(const MapRankResponse&) const = default;
};

struct MapRankCheckBody {
    std::string words;

    bool operator==(const MapRankCheckBody&) const = default;
};

namespace map_rank_event {

/// The grid of a run.
struct StartData {
    using Kind = map_rank::CheckKind;
    using Source = map_rank::Source;
    struct Center {
        double lat;
        double lng;

        bool operator==(const Center&) const = default;
    };
    struct Point {
        /// Compass direction of the spot from the shop.
        struct Dir : json::OpenString<Dir> {
            using OpenString::OpenString;
            static constexpr Constant here{"here"};
            static constexpr Constant n{"n"};
            static constexpr Constant ne{"ne"};
            static constexpr Constant e{"e"};
            static constexpr Constant se{"se"};
            static constexpr Constant s{"s"};
            static constexpr Constant sw{"sw"};
            static constexpr Constant w{"w"};
            static constexpr Constant nw{"nw"};
            static constexpr std::array known{here, n, ne, e, se, s, sw, w, nw};
        };

        std::int64_t idx;
        double lat;
        double lng;
        double km;
        Dir dir;

        bool operator==(const Point&) const = default;
    };

    std::string scanId;
    Kind kind;
    Source source;
    std::string words;
    std::int64_t size;
    double radiusKm;
    double spacingKm;
    Center center;
    std::vector<Point> points;
    std::string at;

    bool operator==(const StartData&) const = default;
};

/// The business's place at one spot.
struct PointData {
    std::int64_t idx;
    json::Nullable<std::int64_t> rank;
    /// False when the place search did not answer for the spot.
    bool ok;
    std::vector<std::string> top;
    std::vector<std::string> above;

    bool operator==(const PointData&) const = default;
};

struct DoneData {
    struct Summary {
        std::int64_t points;
        json::Nullable<double> average;
        /// Spots in the top 3, at 4 to 10, at 11 to 20, not in the top 20.
        std::vector<std::int64_t> bands;

        bool operator==(const Summary&) const = default;
    };

    Summary summary;
    std::int64_t calls;
    std::int64_t failed;

    bool operator==(const DoneData&) const = default;
};

/// Reads nothing: any value under "data" is taken; written as {}.
struct FailedData {
    bool operator==(const FailedData&) const = default;
};

BOOST_DESCRIBE_STRUCT(StartData::Center, (), (lat, lng))
BOOST_DESCRIBE_STRUCT(StartData::Point, (), (idx, lat, lng, km, dir))
BOOST_DESCRIBE_STRUCT(StartData, (),
                      (scanId, kind, source, words, size, radiusKm, spacingKm, center, points, at))
BOOST_DESCRIBE_STRUCT(PointData, (), (idx, rank, ok, top, above))
BOOST_DESCRIBE_STRUCT(DoneData::Summary, (), (points, average, bands))
BOOST_DESCRIBE_STRUCT(DoneData, (), (summary, calls, failed))
BOOST_DESCRIBE_STRUCT(FailedData, (), ())

} // namespace map_rank_event

/// The events of a check: a start laying out the grid, a point per spot, then done or failed. Another name is
/// kept whole; a known name whose record does not fit is an error.
struct MapRankCheckEvent
    : json::TaggedUnion<"event", json::Case<"start", wire::EventRecord<map_rank_event::StartData>>,
                        json::Case<"point", wire::EventRecord<map_rank_event::PointData>>,
                        json::Case<"done", wire::EventRecord<map_rank_event::DoneData>>,
                        json::Case<"failed", wire::EventRecord<map_rank_event::FailedData>>> {
    using TaggedUnion::TaggedUnion;
    using Start = wire::EventRecord<map_rank_event::StartData>;
    using Point = wire::EventRecord<map_rank_event::PointData>;
    using Done = wire::EventRecord<map_rank_event::DoneData>;
    using Failed = wire::EventRecord<map_rank_event::FailedData>;
};

struct MapRankPlacesBody {
    std::vector<std::string> placeIds;

    bool operator==(const MapRankPlacesBody&) const = default;
};

struct MapRankPlacesResponse {
    struct Place {
        std::string placeId;
        json::Nullable<std::string> name;
        json::Nullable<double> rating;
        json::Nullable<std::int64_t> reviews;

        bool operator==(const Place&) const = default;
    };

    std::vector<Place> places;

    bool operator==(const MapRankPlacesResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(MapRankResponse::Setup, (), (placeId, searches, radiusKm, size, dayOfMonth, trimmed))
BOOST_DESCRIBE_STRUCT(MapRankResponse::Searche::Last, (), (at, size, radiusKm))
BOOST_DESCRIBE_STRUCT(MapRankResponse::Searche, (), (words, monthlyDue, checkNowLeft, nextMonthly, last))
BOOST_DESCRIBE_STRUCT(MapRankResponse::Limits, (), (searches, maxSize, checkNow, plus))
BOOST_DESCRIBE_STRUCT(MapRankResponse::KeptItem::Check::Point, (), (idx, rank))
BOOST_DESCRIBE_STRUCT(MapRankResponse::KeptItem::Check, (), (id, at, kind, size, radiusKm, points))
BOOST_DESCRIBE_STRUCT(MapRankResponse::KeptItem, (), (words, checks))
BOOST_DESCRIBE_STRUCT(MapRankResponse::TabUrls, (), (search, check, profile, shop, listings))
BOOST_DESCRIBE_STRUCT(MapRankResponse, (),
                      (setup, searches, limits, source, history, kept, tabs, webUrl, tabUrls))
BOOST_DESCRIBE_STRUCT(MapRankCheckBody, (), (words))
BOOST_DESCRIBE_STRUCT(MapRankPlacesBody, (), (placeIds))
BOOST_DESCRIBE_STRUCT(MapRankPlacesResponse::Place, (), (placeId, name, rating, reviews))
BOOST_DESCRIBE_STRUCT(MapRankPlacesResponse, (), (places))

} // namespace tandro
