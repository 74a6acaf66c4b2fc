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

// Names the sales demo's invoices are made out to, so a demo customer's invoices show in the detail.
std::vector<CustomersModel::Item> CustomersModel::demoCustomers() {
    return {
        row("c1", "Ada Kowalski", "ada.kowalski@example.com", "+1 416-555-0101", "Kowalski Design"),
        row("c2", "Priya Natarajan", "priya.n@example.com", "+1 647-555-0102", std::nullopt),
        row("c3", "Tom Becker", "tom.becker@example.org", std::nullopt, std::nullopt),
        row("c4", "Northwind Studio", "hello@northwind.example.com", "+1 416-555-0104",
            "Northwind Studio Inc."),
        row("c5", "Harbour Street Caf\u00E9", "orders@harbourstreet.example.net", std::nullopt,
            "Harbour Street Caf\u00E9 Ltd.", 1, 31000),
        row("c6", "Birchwood Hotel", "frontdesk@birchwood.example.com", "+1 905-555-0106", std::nullopt),
        row("c7", "Green Leaf Co-op", "buying@greenleaf.example.org", "+1 613-555-0107", std::nullopt),
        row("c8", "Lena Fischer", std::nullopt, "+1 514-555-0108", std::nullopt),
    };
}

} // namespace tandro
