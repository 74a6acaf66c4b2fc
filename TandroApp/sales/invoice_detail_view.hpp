#pragma once

#include "TandroApp/sales/sales_model.hpp"
#include "TandroApp/sales/sales_overview.hpp"
#include "ui/ui.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tandro {

/// One invoice as the model holds it open: number, status, customer and dates, the lines and totals, and the
/// actions the service allows on it (each following one flag of its `can`).
struct InvoiceDetailView {
    /// Which sheet is up.
    enum class Sheet { payment, credit, cancel };

    std::shared_ptr<SalesModel> model;
    sales::WebPage webPage;
    ui::Node body(ui::Context& context) const;

    /// "Issued …", then when it is due and how often it was viewed.
    [[nodiscard]] std::string dates(const InvoiceResponse& invoice) const;
    /// A quantity in thousandths of a unit: whole units as a plain integer, otherwise up to three decimals in
    /// the locale's way.
    static std::string qty(std::int64_t milli, const text::Locale& locale);
};

/// Records a payment taken outside the app against an invoice. `close` says whether one was recorded.
struct RecordPaymentSheet {
    std::shared_ptr<SalesModel> model;
    InvoiceResponse invoice;
    std::function<void(bool recorded)> close;
    /// The idempotency key of every save while the sheet is open.
    std::string key;
    ui::Node body(ui::Context& context) const;
};

/// Writes a credit note against an invoice, or with `cancel` cancels it, always after the service's
/// preview of exactly that request.
struct CreditSheet {
    std::shared_ptr<SalesModel> model;
    InvoiceResponse invoice;
    bool cancel = false;
    std::function<void()> close;
    /// The idempotency key of every save while the sheet is open.
    std::string key;
    ui::Node body(ui::Context& context) const;
};

/// The invoice's lines with a check each and, for a checked line of two or more whole units, how many.
struct CreditLinePicker {
    InvoiceResponse invoice;
    ui::Binding<SalesModel::Picked> picked;
    /// Writes the money of the invoice.
    std::function<std::string(std::int64_t)> money;
    text::Locale locale;
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
