#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandro::demo {

/// The demo's businesses. Each space's fixtures tell its own business's story: names, products, site, day
/// and counts agree across its screens.
inline constexpr std::string_view bikeShopId = "demo-1"; // Harbour Bike Repair
inline constexpr std::string_view bakeryId = "demo-2";   // Juniper & Salt Bakery

enum class Story { bikeShop, bakery };

/// The story a model made for `org` shows: the bakery's in its space, the bike shop's in every other (the
/// personal space's business models show the first business's).
inline Story storyOf(const std::optional<std::string>& org) {
    return org && *org == bakeryId ? Story::bakery : Story::bikeShop;
}

/// When the business is open: the same hours (minutes from midnight) on each weekday from `firstDay` to
/// `lastDay` (0 Sunday to 6 Saturday). Its website says them and its team's hours fill them.
struct OpeningHours {
    int firstDay, lastDay, fromMin, toMin;
};
inline OpeningHours openingHours(Story story) {
    return story == Story::bakery ? OpeningHours{0, 6, 420, 900} : OpeningHours{1, 6, 540, 1080};
}

} // namespace tandro::demo
