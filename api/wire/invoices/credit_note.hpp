#pragma once

#include "api/wire/invoices/invoice_delivery.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The credit note record, sending it to the customer again, and the credit notes issued against an invoice.

namespace tandro {

namespace credit_note {

/// How a credited amount is settled.
struct Breakdown {
    /// Given back on one payment.
    struct Refund {
        std::string paymentId;
        std::int64_t amount;

        bool operator==(const Refund&) const = default;
    };

    /// Takes off what is still owed.
    std::int64_t reduce;
    std::vector<Refund> refunds;
    /// Given back outside the service.
    std::int64_t outside;
    /// Held as the customer's credit.
    std::int64_t toCredit;
    std::int64_t kept;

    bool operator==(const Breakdown&) const = default;
};

BOOST_DESCRIBE_STRUCT(Breakdown::Refund, (), (paymentId, amount))
BOOST_DESCRIBE_STRUCT(Breakdown, (), (reduce, refunds, outside, toCredit, kept))

} // namespace credit_note

/// One credit note. `reason`, `note`, `customerName` and the nulls of the nested records are written as null
/// when absent; `emailedTo`, `emailedAt`, `madeBy` and a tax line's `ratePct` are left out.
struct CreditNoteResponse {
    using TaxLine = invoice_record::RatedTaxLine;
    using Breakdown = credit_note::Breakdown;
    using MadeBy = invoice_record::By;

    struct Line {
        /// Absent for a line that stands for no invoice line.
        json::Nullable<std::string> lineId;
        std::string name;
        std::int64_t qtyMilli;
        std::int64_t unitPrice;
        std::int64_t amount;
        std::int64_t tax;

        bool operator==(const Line&) const = default;
    };

    struct Refund {
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant pending{"pending"};
            static constexpr Constant succeeded{"succeeded"};
            static constexpr Constant failed{"failed"};
            static constexpr Constant outside{"outside"};
            static constexpr std::array known{pending, succeeded, failed, outside};
        };

        std::string paymentId;
        /// Plain text.
        std::string method;
        json::Nullable<std::string> cardBrand;
        json::Nullable<std::string> cardLast4;
        std::int64_t amount;
        Status status;

        bool operator==(const Refund&) const = default;
    };

    /// The invoice the credit note belongs to.
    struct Invoice {
        std::string id;
        json::Nullable<std::string> number;

        bool operator==(const Invoice&) const = default;
    };

    std::string id;
    /// Plain text.
    std::string kind;
    std::string number;
    /// Issued by cancelling its invoice.
    bool cancellation;
    std::string title;
    std::string issueDate;
    std::string currency;
    std::int64_t total;
    std::int64_t net;
    std::int64_t tax;
    std::vector<TaxLine> taxLines;
    std::vector<Line> lines;
    json::Nullable<std::string> reason;
    json::Nullable<std::string> note;
    Breakdown breakdown;
    std::vector<Refund> refunds;
    Invoice invoice;
    json::Nullable<std::string> customerName;
    std::string shareUrl;
    std::string pdfUrl;
    std::string createdAt;
    std::optional<std::string> emailedTo;
    std::optional<std::string> emailedAt;
    std::optional<MadeBy> madeBy;

    bool operator==(const CreditNoteResponse&) const = default;
};

struct CreditNoteSendBody : invoice_delivery::SendBody<CreditNoteSendBody> {
    bool operator==(const CreditNoteSendBody&) const = default;
};

struct CreditNoteSendResponse : invoice_delivery::Sent<CreditNoteSendResponse> {
    bool operator==(const CreditNoteSendResponse&) const = default;
};

/// The credit notes of one invoice: the entries of the invoice record's `creditNotes`. Every key of an item
/// is written, an absent optional as null.
struct InvoiceCreditNotesResponse {
    using Item = invoice_record::CreditNote;

    std::vector<Item> items;

    bool operator==(const InvoiceCreditNotesResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(CreditNoteResponse::Line, (), (lineId, name, qtyMilli, unitPrice, amount, tax))
BOOST_DESCRIBE_STRUCT(CreditNoteResponse::Refund, (),
                      (paymentId, method, cardBrand, cardLast4, amount, status))
BOOST_DESCRIBE_STRUCT(CreditNoteResponse::Invoice, (), (id, number))
BOOST_DESCRIBE_STRUCT(CreditNoteResponse, (),
                      (id, kind, number, cancellation, title, issueDate, currency, total, net, tax, taxLines,
                       lines, reason, note, breakdown, refunds, invoice, customerName, shareUrl, pdfUrl,
                       createdAt, emailedTo, emailedAt, madeBy))
BOOST_DESCRIBE_STRUCT(CreditNoteSendBody, (invoice_delivery::SendBody<CreditNoteSendBody>), ())
BOOST_DESCRIBE_STRUCT(CreditNoteSendResponse, (invoice_delivery::Sent<CreditNoteSendResponse>), ())
BOOST_DESCRIBE_STRUCT(InvoiceCreditNotesResponse, (), (items))

} // namespace tandro
