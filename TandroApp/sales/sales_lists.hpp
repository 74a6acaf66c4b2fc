#pragma once

#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_overview.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The order and invoice lists of both layouts, and the narrow Sales screen. Everything they show is the
// model's; they keep no state of their own beyond the narrow screen's one flag.

namespace tandro {

/// The orders the model shows (filtered by the search), with "Show more" while there is a next page; a row
/// opens its order.
struct OrdersList {
    std::shared_ptr<SalesModel> model;
    bool operator==(const OrdersList&) const = default;
    ui::Node body(ui::Context& context) const;
};

/// One order of a list: who, the order number, what was bought, its status and its total.
struct OrderRow {
    std::shared_ptr<SalesModel> model;
    SalesModel::ListedOrder order;
    bool selected = false;
    std::function<void()> action;
    ui::Node body(ui::Context& context) const;
    /// The row's content without its button (a narrow list's row that pushes the order).
    [[nodiscard]] ui::Node content() const;
};

/// What is owed, what is late and the drafts, as the last invoice list answer counted them.
struct InvoiceTotals {
    std::shared_ptr<SalesModel> model;
    ui::Node body(ui::Context& context) const;
    /// One tile: the title, the value (an en dash without one) and the note (a space without one).
    static ui::Node tile(std::string title, std::optional<std::string> value,
                         std::optional<std::string> note);
};

/// The invoices of the last answer, the chosen one tinted.
struct InvoicesTable {
    std::shared_ptr<SalesModel> model;
    ui::Node body(ui::Context& context) const;
};

/// One invoice of the table: its number, the customer, the service's status words and the total.
struct InvoiceRow {
    std::shared_ptr<SalesModel> model;
    InvoicesResponse::Invoice invoice;
    bool selected = false;
    std::function<void()> action;
    ui::Node body(ui::Context& context) const;
};

/// The Sales section in the narrow layout: one list of the day's summary, the places the role may open and
/// the latest sales, each pushing its screen.
struct SalesPhoneView {
    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    /// Asks the Sales screen to show the payment-link sheet.
    ui::Binding<bool> linking;
    ui::Node body(ui::Context& context) const;
    /// The note under "Orders" and under "Invoices", from the day overview.
    [[nodiscard]] std::string ordersNote() const;
    [[nodiscard]] std::string invoicesNote() const;
};

/// The narrow order list: the filter, the local search, the orders and "Show more"; a row pushes its order.
struct OrdersPhoneList {
    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    ui::Node body(ui::Context& context) const;
};

/// The narrow invoice list: the totals, the filter, the service's search and the invoices; a row pushes its
/// invoice.
struct InvoicesPhoneList {
    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
