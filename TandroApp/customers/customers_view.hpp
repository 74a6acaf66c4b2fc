#pragma once

#include "TandroApp/app/web_page.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

class SalesModel;
class BookingsModel;

/// The Customers section of one business: the title with "Import" and "Add a customer", the searchable list
/// beside the selected customer. Loads when shown and after each change of the search (after 0.3 s of quiet
/// once the list has had an outcome).
struct CustomersView {
    std::shared_ptr<CustomersModel> model;
    std::shared_ptr<SalesModel> sales;
    std::shared_ptr<BookingsModel> bookings;
    app::WebPage webPage;
    std::function<void(std::string invoiceId)> openInvoice;

    ui::Node body(ui::Context& context) const;
};

/// The customers read so far, with the list's state above them and "Show more" under them.
struct CustomersList {
    std::shared_ptr<CustomersModel> model;
    std::function<void(const CustomersModel::Item&)> select;

    ui::Node body(ui::Context& context) const;
    /// The text of an empty list: the search quoted as typed, or that there are none yet.
    static std::string emptyWords(const std::string& search);
};

/// One customer in the list: avatar, name with "Late" when an invoice is overdue, the contact line, and
/// what they owe.
struct CustomerRow {
    std::shared_ptr<CustomersModel> model;
    CustomersModel::Item customer;
    bool selected = false;
    std::function<void()> action;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
