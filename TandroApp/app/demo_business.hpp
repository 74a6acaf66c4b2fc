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
/// `lastDay` (0 Sunday to 6 Saturday). Its website says them and its team's hours fill them. Both are open
/// every day, so the demo's day, whichever it is, has its bookings.
struct OpeningHours {
    int firstDay, lastDay, fromMin, toMin;
};
inline OpeningHours openingHours(Story story) {
    return story == Story::bakery ? OpeningHours{0, 6, 420, 900} : OpeningHours{0, 6, 540, 1080};
}

/// A time of day (minutes from midnight) on the clock's face, as the demo's texts write it: 900 is "3" and
/// 570 "9:30", or "3pm" and "9:30am" with `meridiem`.
inline std::string clockFace(int minutes, bool meridiem = false) {
    const int hour = minutes / 60 % 12 == 0 ? 12 : minutes / 60 % 12, minute = minutes % 60;
    return std::to_string(hour) + (minute ? (minute < 10 ? ":0" : ":") + std::to_string(minute) : "") +
           (meridiem ? (minutes / 60 % 24 < 12 ? "am" : "pm") : "");
}

} // namespace tandro::demo
