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

} // namespace tandro::demo
