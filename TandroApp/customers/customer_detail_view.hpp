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

/// The selected customer beside the list: who they are and what they owe, the actions (book, invoice,
/// charge, full profile), how to reach them and their invoices and estimates. Shows nothing without a
/// selection.
struct CustomerDetailView {
    std::shared_ptr<CustomersModel> model;
    std::shared_ptr<SalesModel> sales;
    /// None when the person may not open Bookings; "Book" is left out then.
    std::shared_ptr<BookingsModel> bookings;
    app::WebPage webPage;
    std::function<void(std::string invoiceId)> openInvoice;

    ui::Node body(ui::Context& context) const;

    /// The web app's new-invoice page for the customer: the customer's id as the last query item.
    static std::string newInvoice(const app::WebPage& webPage, const CustomersModel::Item& customer);
    /// The path of the customer's full profile in the web app; the id stays one path segment.
    static std::string profilePath(const CustomersModel::Item& customer);
    /// The first word of a name (split at spaces), or the whole name when it has no word.
    static std::string firstName(const std::string& name);
};

/// One line of contact details for a customer.
namespace CustomerFormat {
/// The first of company, e-mail and phone that is given and not empty; else "No email or phone yet".
std::string contact(const CustomersModel::Item& customer);
} // namespace CustomerFormat

} // namespace tandro
