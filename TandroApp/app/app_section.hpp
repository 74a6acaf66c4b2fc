#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tandro {

/// The sections of the signed-in window, in the order the sidebar lists them.
enum class AppSection {
    home,
    inbox,
    website,
    sales,
    customers,
    bookings,
    products,
    marketing,
    sell,
    reminders,
    notes,
    calendar,
};

struct AppSections {
    static constexpr std::array allCases{
        AppSection::home,      AppSection::inbox,     AppSection::website,  AppSection::sales,
        AppSection::customers, AppSection::bookings,  AppSection::products, AppSection::marketing,
        AppSection::sell,      AppSection::reminders, AppSection::notes,    AppSection::calendar,
    };
};

std::string_view rawValue(AppSection section);
/// The section of a raw value, compared exactly; none for any other text.
std::optional<AppSection> appSectionFrom(std::string_view raw);
std::string_view title(AppSection section);
/// The symbol name of the section's icon.
std::string_view icon(AppSection section);

} // namespace tandro
