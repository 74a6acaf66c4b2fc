#include "TandroApp/customers/customers_model.hpp"

namespace tandro {

namespace {

CustomersModel::Item row(std::string id, std::string name, std::optional<std::string> email,
                         std::optional<std::string> phone, std::optional<std::string> company,
                         std::int64_t overdue = 0, std::int64_t due = 0) {
    return CustomersModel::Item{
        std::move(id), std::move(name), std::move(email), std::move(phone), std::move(company), overdue, due};
}

} // namespace

// The people of each demo business (the ones its Home, Bookings and Inbox name) under the names its sales
// demo's invoices are made out to, so a demo customer's invoices show in the detail.
std::vector<CustomersModel::Item> CustomersModel::demoCustomers(demo::Story story) {
    if (story == demo::Story::bakery)
        return {
            row("c1", "Nadia Okoro", "nadia.okoro@example.com", "+1 416-555-0101", std::nullopt),
            row("c2", "Ben Castillo", "ben.castillo@example.com", "+1 647-555-0102", std::nullopt),
            row("c3", "Tom Becker", "tom.becker@example.org", std::nullopt, std::nullopt),
            row("c4", "Northwind Studio", "hello@northwind.example.com", "+1 416-555-0104",
                "Northwind Studio Inc.", 0, 42600),
            row("c5", "Harbour Street Caf\u00E9", "orders@harbourstreet.example.net", std::nullopt,
                "Harbour Street Caf\u00E9 Ltd.", 1, 18400),
            row("c6", "Birchwood Hotel", "frontdesk@birchwood.example.com", "+1 905-555-0106", std::nullopt,
                0, 96800),
            row("c7", "Green Leaf Co-op", "buying@greenleaf.example.org", "+1 613-555-0107", std::nullopt),
            row("c8", "Hana Sato", std::nullopt, "+1 514-555-0108", std::nullopt),
        };
    return {
        row("c1", "Priya Natarajan", "priya.n@example.com", "+1 416-555-0142", std::nullopt),
        row("c2", "Owen Marsh", "owen.marsh@example.com", "+1 647-555-0102", std::nullopt, 0, 67200),
        row("c3", "Lena Ortiz", "lena.ortiz@example.com", "+1 416-555-0103", std::nullopt, 1, 31000),
        row("c4", "Sam Whitfield", "sam.whitfield@example.com", "+1 604-555-0142", std::nullopt),
        row("c5", "Harbourfront Couriers", "dispatch@harbourfront.example.net", "+1 416-555-0105",
            "Harbourfront Couriers Ltd.", 0, 145600),
        row("c6", "Jonah Reyes", "jonah.reyes@example.org", std::nullopt, std::nullopt),
        row("c7", "Maple Ridge Cycling Club", "rides@mapleridge.example.org", "+1 613-555-0107",
            std::nullopt),
        row("c8", "Marcus Lee", std::nullopt, "+1 514-555-0108", std::nullopt),
    };
}

} // namespace tandro
