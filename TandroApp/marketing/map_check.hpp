#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// One map-rank check: the grid of spots around the shop as their answers land, and the figures of a
/// finished check.
struct MapCheck {
    struct Coordinate {
        double lat = 0;
        double lng = 0;
        bool operator==(const Coordinate&) const = default;
    };
    /// One spot of the grid; identified by `idx`.
    struct Spot {
        std::int64_t idx = 0;
        double lat = 0;
        double lng = 0;
        /// Distance from the centre.
        double km = 0;
        /// Seen from the centre: "here", "n", "ne", "e", "se", "s", "sw", "w" or "nw".
        std::string dir;
        bool landed = false;
        /// The place search answered at this spot.
        bool ok = false;
        /// None when the business was not among the results.
        std::optional<std::int64_t> rank;
        /// Place ids of the leading results, best first.
        std::vector<std::string> top;
        std::vector<std::string> above;

        /// The colour class: 0 top 3, 1 ranks 4 to 10, 2 ranks 11 to 20, 3 not in the top 20; none before
        /// an answer or when the search did not answer.
        [[nodiscard]] std::optional<int> band() const {
            if (!landed || !ok)
                return std::nullopt;
            if (!rank || *rank > 20)
                return 3;
            if (*rank < 4)
                return 0;
            return *rank <= 10 ? 1 : 2;
        }
        bool operator==(const Spot&) const = default;
    };
    struct Summary {
        std::int64_t points = 0;
        std::optional<double> average;
        /// Spots per band, band 0 first.
        std::vector<std::int64_t> bands;
        bool operator==(const Summary&) const = default;
    };

    MapCheck() = default;
    /// The check as it starts: running, nothing landed.
    explicit MapCheck(std::string checked) : words(std::move(checked)) {}

    std::string words;
    bool running = true;
    std::string source = "places";
    std::optional<Coordinate> center;
    double radiusKm = 0;
    std::vector<Spot> points;
    std::optional<Summary> summary;

    /// How many spots have their answer.
    [[nodiscard]] std::int64_t landed() const {
        std::int64_t n = 0;
        for (const auto& spot : points)
            n += spot.landed ? 1 : 0;
        return n;
    }
    bool operator==(const MapCheck&) const = default;
};

} // namespace tandro
