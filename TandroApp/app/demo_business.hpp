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

/// The demo day's money and what needs the person, as the service's day overview writes them: Home and Sales
/// show the same day.
inline std::string_view dayMoney(Story story) {
    if (story == Story::bakery)
        return R"("money":{"total":96400,"fees":2210,
                 "till":{"amount":58800,"count":41,"fees":1310,"cash":16200},
                 "invoices":{"amount":31000,"count":1,"fees":620,"methods":["etransfer"]},
                 "website":{"amount":6600,"count":3,"fees":280}})";
    return R"("money":{"total":184250,"fees":4120,
                 "till":{"amount":61200,"count":9,"fees":1530,"cash":12400},
                 "invoices":{"amount":97500,"count":3,"fees":2100,"methods":["card","etransfer"]},
                 "website":{"amount":25550,"count":4,"fees":490}})";
}
inline std::string_view dayNeeds(Story story) {
    if (story == Story::bakery)
        return R"("overdueInvoices":{"count":1,"amount":18400,"customers":["Harbour Street Caf\u00e9"]},
                 "orders":{"toSend":0,"toGetReady":4,"ready":2})";
    return R"("overdueInvoices":{"count":1,"amount":31000,"customers":["Lena Ortiz"]},
                 "orders":{"toSend":2,"toGetReady":1,"ready":3})";
}

} // namespace tandro::demo
