#pragma once

#include "TandroApp/sales/sales_overview.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>

namespace tandro {

class SalesModel;
class ReportsModel;

/// The Sales section of one business: the title with "Payment link" and "New invoice", the tab bar of the
/// tabs the person's role offers, and the selected tab's content (which loads its own data).
struct SalesView {
    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    ui::Node body(ui::Context& context) const;
};

/// The payment links the business has sent, with paging; loads the first page each time it is shown.
struct PaymentLinksList {
    std::shared_ptr<SalesModel> model;
    ui::Node body(ui::Context& context) const;
};

/// How card sales reach the bank: the next payout, this month, earlier payouts; loads each time it is shown.
struct PayoutsView {
    std::shared_ptr<SalesModel> model;
    ui::Node body(ui::Context& context) const;
};

/// The orders tab: the order list with its filters and search beside the open order.
struct OrdersSplit {
    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    ui::Node body(ui::Context& context) const;
};

/// The invoices tab: the totals, filters and search, the invoice list and the open invoice.
struct InvoicesWide {
    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    ui::Node body(ui::Context& context) const;
};

/// Makes a payment link for an amount and what it is for, optionally for a named customer by e-mail, then
/// shows the link.
struct PaymentLinkSheet {
    std::shared_ptr<SalesModel> model;
    std::function<void()> close;
    /// The idempotency key of every try while the sheet is open.
    std::string key;
    /// What the customer fields start with (a customer's page fills them).
    std::string name{};
    std::string email{};
    ui::Node body(ui::Context& context) const;
};

/// The reports tab, as far as the sales screen needs it: where the reports are, or that the role does not
/// show them.
struct ReportsView {
    std::shared_ptr<ReportsModel> model;
    sales::WebPage webPage;
    bool wide = true;
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
