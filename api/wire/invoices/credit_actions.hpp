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

namespace credit_action {

/// What is credited: an amount, or invoice lines with quantities. Both are left out when absent.
template <class Self> struct Amount {
    using Line = credit_request::Line;

    std::optional<std::int64_t> amount;
    std::optional<std::vector<Line>> lines;

    bool operator==(const Amount&) const = default;

    BOOST_DESCRIBE_CLASS(Amount, (), (amount, lines), (), ())
};

/// Why, what becomes of the money paid, whether the customer is told, and the version the credit preview
/// rested on: the service refuses the action when the invoice has moved on since. `reason` and
/// `expectedVersion` are always written, the rest left out when absent.
template <class Self> struct Terms {
    using Reason = credit_request::Reason;
    using Outcome = credit_request::Outcome;
    using Lang = invoice_record::Lang;

    Reason reason;
    std::optional<std::string> reasonText;
    std::optional<Outcome> outcome;
    std::optional<bool> notify;
    std::string expectedVersion;
    std::optional<Lang> lang;

    bool operator==(const Terms&) const = default;

    BOOST_DESCRIBE_CLASS(Terms, (), (reason, reasonText, outcome, notify, expectedVersion, lang), (), ())
};

/// The credit note issued, the invoice after the change and two flags.
template <class Self> struct Answer {
    using CreditNote = CreditNoteResponse;
    using Invoice = InvoiceResponse;

    CreditNote creditNote;
    Invoice invoice;
    bool emailed;
    /// A refund made with the credit note failed.
    bool refundFailed;

    bool operator==(const Answer&) const = default;

    BOOST_DESCRIBE_CLASS(Answer, (), (creditNote, invoice, emailed, refundFailed), (), ())
};

} // namespace credit_action

struct CreditNoteCreateBody : credit_action::Amount<CreditNoteCreateBody>,
                              credit_action::Terms<CreditNoteCreateBody> {
    bool operator==(const CreditNoteCreateBody&) const = default;
};

struct CreditNoteCreateResponse : credit_action::Answer<CreditNoteCreateResponse> {
    bool operator==(const CreditNoteCreateResponse&) const = default;
};

/// The credit-note body from `reason` on.
struct InvoiceCancelBody : credit_action::Terms<InvoiceCancelBody> {
    bool operator==(const InvoiceCancelBody&) const = default;
};

struct InvoiceCancelResponse : credit_action::Answer<InvoiceCancelResponse> {
    bool operator==(const InvoiceCancelResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CreditNoteCreateBody,
                      (credit_action::Amount<CreditNoteCreateBody>,
                       credit_action::Terms<CreditNoteCreateBody>),
                      ())
BOOST_DESCRIBE_STRUCT(CreditNoteCreateResponse, (credit_action::Answer<CreditNoteCreateResponse>), ())
BOOST_DESCRIBE_STRUCT(InvoiceCancelBody, (credit_action::Terms<InvoiceCancelBody>), ())
BOOST_DESCRIBE_STRUCT(InvoiceCancelResponse, (credit_action::Answer<InvoiceCancelResponse>), ())

} // namespace tandro
