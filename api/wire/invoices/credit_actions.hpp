#pragma once

#include "api/wire/invoices/credit_note.hpp"
#include "api/wire/invoices/credit_preview.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Issuing a credit note against an invoice, or cancelling the invoice, on the version a credit preview rested
// on. Both answer with the credit note, the invoice after the change and two flags.

namespace tandro {

/// Every absent optional is left out; `reason` and `expectedVersion` are always written.
struct CreditNoteCreateBody {
    using Line = credit_request::Line;
    using Reason = credit_request::Reason;
    using Outcome = credit_request::Outcome;
    using Lang = invoice_record::Lang;

    /// When crediting an amount rather than lines.
    std::optional<std::int64_t> amount;
    std::optional<std::vector<Line>> lines;
    Reason reason;
    std::optional<std::string> reasonText;
    std::optional<Outcome> outcome;
    std::optional<bool> notify;
    /// The credit preview's `version`: the service refuses the credit note when the invoice has moved on.
    std::string expectedVersion;
    std::optional<Lang> lang;

    bool operator==(const CreditNoteCreateBody&) const = default;
};

struct CreditNoteCreateResponse {
    using CreditNote = CreditNoteResponse;
    using Invoice = InvoiceResponse;

    CreditNote creditNote;
    /// The invoice after the credit.
    Invoice invoice;
    bool emailed;
    bool refundFailed;

    bool operator==(const CreditNoteCreateResponse&) const = default;
};

/// The credit-note body from `reason` on.
struct InvoiceCancelBody {
    using Reason = credit_request::Reason;
    using Outcome = credit_request::Outcome;
    using Lang = invoice_record::Lang;

    Reason reason;
    std::optional<std::string> reasonText;
    std::optional<Outcome> outcome;
    std::optional<bool> notify;
    /// The credit preview's `version`.
    std::string expectedVersion;
    std::optional<Lang> lang;

    bool operator==(const InvoiceCancelBody&) const = default;
};

struct InvoiceCancelResponse {
    using CreditNote = CreditNoteResponse;
    using Invoice = InvoiceResponse;

    /// The credit note the cancellation issued.
    CreditNote creditNote;
    Invoice invoice;
    bool emailed;
    bool refundFailed;

    bool operator==(const InvoiceCancelResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CreditNoteCreateBody, (),
                      (amount, lines, reason, reasonText, outcome, notify, expectedVersion, lang))
BOOST_DESCRIBE_STRUCT(CreditNoteCreateResponse, (), (creditNote, invoice, emailed, refundFailed))
BOOST_DESCRIBE_STRUCT(InvoiceCancelBody, (), (reason, reasonText, outcome, notify, expectedVersion, lang))
BOOST_DESCRIBE_STRUCT(InvoiceCancelResponse, (), (creditNote, invoice, emailed, refundFailed))

} // namespace tandro
