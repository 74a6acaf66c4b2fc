#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/marketing/map_check.hpp"
#include "api/wire/marketing/map_rank.hpp"
#include "api/wire/marketing/marketing_overview.hpp"
#include "base/json/json.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// The built-in marketing of each demo business: JSON read with the service's own wire types, so every screen
/// and word runs on it unchanged. Every call builds afresh.
namespace MarketingDemo {

/// The web app every demo link points into.
inline constexpr std::string_view webApp = "https://tandro.app";

/// A wire value read from JSON text, or none when it does not read.
template <class T> std::optional<T> decode(std::string_view text) {
    try {
        return json::decode<T>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

MarketingListResponse list();
std::optional<MarketingOverviewResponse> overview(demo::Story story = demo::Story::bikeShop);
std::optional<MapRankResponse> mapRank(demo::Story story = demo::Story::bikeShop);
/// A finished 5 by 5 check of these words.
MapCheck check(const std::string& words);
/// The places of these ids that the demo knows, in the order asked.
std::vector<MapRankPlacesResponse::Place> places(const std::vector<std::string>& ids,
                                                 demo::Story story = demo::Story::bikeShop);

} // namespace MarketingDemo

} // namespace tandro
