#pragma once

#include "TandroApp/marketing/map_check.hpp"
#include "base/text/locale.hpp"
#include "ui/ui.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class MarketingModel;

/// The map of the current check: the shop's pin and one mark per spot, coloured by rank; a mark opens its
/// spot's sheet. The camera frames everything until the person pans or zooms, and again whenever the
/// check's centre changes. A placeholder while there is no centre yet.
struct MapRankMap {
    std::shared_ptr<MarketingModel> model;

    ui::Node body(ui::Context& context) const;
};

/// A round mark coloured by rank band, with a short label in it.
struct SpotMark {
    std::optional<int> band;
    std::string label;
    double size = 34;

    [[nodiscard]] ui::Color fill() const;
    ui::Node body(ui::Context& context) const;
};

/// How many spots fell into each band, as segments as wide as their share.
struct BandBar {
    std::vector<std::int64_t> bands;

    /// The segments' widths for a bar `width` points wide, one per band drawn (the first four), none for a
    /// count below 1.
    static std::vector<std::optional<double>> widths(const std::vector<std::int64_t>& bands, double width);

    ui::Node body(ui::Context& context) const;
};

/// One spot: where it is, the business's rank there and the first three places there, looked up by id.
struct SpotSheet {
    std::shared_ptr<MarketingModel> model;
    MapCheck::Spot spot;

    ui::Node body(ui::Context& context) const;
};

/// The words of a spot's position and of its mark.
namespace SpotWords {

/// The word of a compass code ("ne" is "north-east"); none for a code it does not know.
std::optional<std::string_view> dir(std::string_view code);
/// "At your shop", or "1.4 km north-east".
std::string whereIs(const MapCheck::Spot& spot, const text::Locale& locale);
/// "2 km north: you're 3rd".
std::string label(const MapCheck::Spot& spot, const text::Locale& locale);

} // namespace SpotWords

} // namespace tandro
