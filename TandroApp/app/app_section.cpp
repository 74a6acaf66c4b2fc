/*
 * Gives each section its raw value, title and icon from one table indexed by the section's enum
 * value, and finds a section from its raw text by trying them in turn.
 */
#include "TandroApp/app/app_section.hpp"

namespace tandro {

namespace {

struct Row {
    std::string_view raw, title, icon;
};

constexpr Row rows[] = {
    {"home", "Home", "house"},
    {"inbox", "Inbox", "tray"},
    {"website", "Website", "globe"},
    {"sales", "Sales", "bag"},
    {"customers", "Customers", "person.2"},
    {"bookings", "Bookings", "calendar"},
    {"products", "Products", "shippingbox"},
    {"marketing", "Marketing", "megaphone"},
    {"sell", "Sell", "creditcard"},
    {"reminders", "Reminders", "checklist"},
    {"notes", "Notes", "note.text"},
    {"calendar", "Calendar", "calendar.badge.clock"},
};
// Catches a missing or extra row but not a wrong order: the rows must follow the enum, since row
// uses the section's value as the index.
static_assert(std::size(rows) == AppSections::allCases.size());

const Row& row(AppSection section) {
    return rows[static_cast<std::size_t>(section)];
}

} // namespace

std::string_view rawValue(AppSection section) {
    return row(section).raw;
}
std::string_view title(AppSection section) {
    return row(section).title;
}
std::string_view icon(AppSection section) {
    return row(section).icon;
}

std::optional<AppSection> appSectionFrom(std::string_view raw) {
    for (AppSection section : AppSections::allCases)
        if (rawValue(section) == raw)
            return section;
    return std::nullopt;
}

} // namespace tandro
