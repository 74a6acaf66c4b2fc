/*
 * Makes up the customers shown in demo mode. The overload without a time adds the clock's and
 * calls the other, which picks one of two fixed lists by the story. Their rows start with nothing
 * owed; `owing` then goes through the invoices of the same story and adds what is unpaid to the
 * customer of that name. The balances are therefore worked out anew on each call and follow the
 * payments passed in.
 */
#include "TandroApp/customers/customers_model.hpp"

#include "TandroApp/app/demo_facts.hpp"
#include "base/async/clock.hpp"

namespace tandro {

namespace {

// E-mail, phone and company have the same type, so a swapped pair would still compile. The two
// zeros are the balance and the late count, which must start at zero because `owing` adds to them.
CustomersModel::Item row(std::string id, std::string name, std::optional<std::string> email,
                         std::optional<std::string> phone, std::optional<std::string> company) {
    return CustomersModel::Item{
        std::move(id), std::move(name), std::move(email), std::move(phone), std::move(company), 0, 0};
}

// What each customer still owes is what their sent invoices ask, and how many of those are late.
std::vector<CustomersModel::Item> owing(std::vector<CustomersModel::Item> customers, demo::Story story,
                                        const demo::Payments& paid, WallTime now) {
    // One set of invoices serves all the customers, and `now` decides with the payments what it
    // holds.
    const auto invoices = demo::invoices(story, paid, TimeZone::current(), now);
    // The name is the only link between an invoice and a customer, and it is compared exactly: a
    // row whose name is spelled differently owes nothing, and two rows of one name would both get
    // the whole sum.
    for (auto& c : customers)
        for (const auto& invoice : invoices)
            if (demo::owing(invoice) && invoice.customer == c.name) {
                // Unpaid balances of 5000 and 2500, one of them late, add up to 7500 with a late
                // count of 1.
                c.balanceDue += invoice.balance;
                // A late invoice adds 1 and any other adds 0.
                c.overdueInvoices += demo::late(invoice);
            }
    return customers;
}

} // namespace

// The people of each demo business (the ones its Home, Bookings, Inbox, orders and payment links name) under
// the names its sales demo's invoices are made out to, so a demo customer's invoices show in the detail.
std::vector<CustomersModel::Item> CustomersModel::demoCustomers(demo::Story story,
                                                                const demo::Payments& paid) {
    // For callers without a moment of their own; the model's `showDemo` passes the ledger's moment
    // instead, so that its rows and invoices speak of the same time.
    return demoCustomers(story, paid, rt::clock().wall());
}

// What each owes, and how much of it is late, at `now` (the demo's moment).
std::vector<CustomersModel::Item> CustomersModel::demoCustomers(demo::Story story, const demo::Payments& paid,
                                                                WallTime now) {
    // Both lists use the ids c1 to c10 for different people. Within a list an id must stay with
    // its person, because a refill finds the open customer again by id.
    if (story == demo::Story::bakery)
        return owing(
            {
                row("c1", "Nadia Okoro", "nadia.okoro@example.com", "+1 416-555-0101", std::nullopt),
                row("c2", "Ben Castillo", "ben.castillo@example.com", "+1 647-555-0112", std::nullopt),
                row("c3", "Tom Becker", "tom.becker@example.org", std::nullopt, std::nullopt),
                row("c4", "Northwind Studio", "hello@northwind.example.com", "+1 416-555-0104",
                    "Northwind Studio Inc."),
                row("c5", "Harbour Street Caf\u00E9", "orders@harbourstreet.example.net", std::nullopt,
                    "Harbour Street Caf\u00E9 Ltd."),
                row("c6", "Birchwood Hotel", "frontdesk@birchwood.example.com", "+1 905-555-0106",
                    std::nullopt),
                row("c7", "Green Leaf Co-op", "buying@greenleaf.example.org", "+1 613-555-0117",
                    std::nullopt),
                row("c8", "Hana Sato", "hana.sato@example.com", "+1 514-555-0118", std::nullopt),
                row("c9", "Grace Whitlock", "grace.whitlock@example.com", std::nullopt, std::nullopt),
                row("c10", "Leo Martins", "leo.martins@example.org", "+1 416-555-0120", std::nullopt),
            },
            story, paid, now);
    // Every story but the bakery gets this list. Some rows lack an e-mail or a phone, so the line
    // of contact details varies: c8, with neither company nor e-mail, shows the phone.
    return owing(
        {
            row("c1", "Priya Natarajan", "priya.n@example.com", "+1 416-555-0142", std::nullopt),
            row("c2", "Owen Marsh", "owen.marsh@example.com", "+1 647-555-0102", std::nullopt),
            row("c3", "Lena Ortiz", "lena.ortiz@example.com", "+1 416-555-0103", std::nullopt),
            row("c4", "Sam Whitfield", "sam.whitfield@example.com", "+1 604-555-0142", std::nullopt),
            row("c5", "Harbourfront Couriers", "dispatch@harbourfront.example.net", "+1 416-555-0105",
                "Harbourfront Couriers Ltd."),
            row("c6", "Jonah Reyes", "jonah.reyes@example.org", std::nullopt, std::nullopt),
            row("c7", "Maple Ridge Cycling Club", "rides@mapleridge.example.org", "+1 613-555-0107",
                std::nullopt),
            row("c8", "Marcus Lee", std::nullopt, "+1 514-555-0108", std::nullopt),
            row("c9", "Amara Nwosu", "amara.nwosu@example.com", "+1 416-555-0109", std::nullopt),
            row("c10", "Hannah Schmidt", "hannah.schmidt@example.org", std::nullopt, std::nullopt),
        },
        story, paid, now);
}

} // namespace tandro
