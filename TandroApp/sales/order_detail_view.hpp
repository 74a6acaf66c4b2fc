#pragma once

#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_overview.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

/// One order as the model holds it open: its status (with the fulfilment buttons while it is still to hand
/// over), the items and money, the shipping card, the customer, what happened since, and what can be done.
/// While the order loads it says so; a failed load shows the problem and "Try again".
struct OrderDetailView {
    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    ui::Node body(ui::Context& context) const;
    /// "Paid · " or "Not paid yet · ", then how, the card and when.
    [[nodiscard]] std::string paidLine(const OrderResponse& order) const;
};

/// The button that moves the order's fulfilment on: "Mark ready", then "Mark picked up" or "Mark sent" (the
/// last through `SentSheet`).
struct FulfilButtons {
    std::shared_ptr<SalesModel> model;
    OrderResponse order;
    ui::Node body(ui::Context& context) const;
};

/// Marks a shipping order sent, with its carrier and tracking number, and whether the customer is told.
struct SentSheet {
    std::shared_ptr<SalesModel> model;
    OrderResponse order;
    std::function<void()> close;
    ui::Node body(ui::Context& context) const;
};

/// Gives money back on one order: everything left on it or an amount typed.
struct RefundSheet {
    std::shared_ptr<SalesModel> model;
    OrderResponse order;
    std::function<void()> close;
    /// The idempotency key of every try while the sheet is open.
    std::string key;
    ui::Node body(ui::Context& context) const;
};

/// Sends the order's receipt again by e-mail.
struct ReceiptSheet {
    std::shared_ptr<SalesModel> model;
    OrderResponse order;
    std::function<void()> close;
    /// The idempotency key of every try while the sheet is open.
    std::string key;
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
