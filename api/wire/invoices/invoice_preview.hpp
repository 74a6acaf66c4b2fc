#pragma once

#include "api/wire/invoices/invoice_body.hpp"
#include "api/wire/invoices/invoice_edit.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Pricing a document before it is saved: a payment request, a new document, or changes to an existing one.

namespace tandro {

/// Every field is left out when absent.
struct InvoicePreviewBody {
    /// The first six fields of a payment request.
    struct Request : invoice_body::Request<Request> {
        bool operator==(const Request&) const = default;
    };
    /// A new invoice or estimate: the create body.
    using Draft = InvoiceCreateBody;
    /// The first ten fields of an update.
    struct Changes : invoice_body::Changes<Changes> {
        bool operator==(const Changes&) const = default;
    };

    std::optional<Request> request;
    std::optional<Draft> draft;
    /// The document `changes` apply to.
    std::optional<std::string> invoiceId;
    std::optional<Changes> changes;

    bool operator==(const InvoicePreviewBody&) const = default;
};

/// `dueDate` is written as null when absent; the business and tax regions are left out.
struct InvoicePreviewResponse {
    using Kind = invoice_record::Kind;
    using TaxLine = invoice_record::RatedTaxLine;
    /// One per line of the document, in its order.
    struct Line {
        std::int64_t amount;
        std::int64_t tax;

        bool operator==(const Line&) const = default;
    };

    Kind kind;
    std::string currency;
    std::string number;
    bool numbered;
    std::int64_t subtotal;
    std::int64_t discountTotal;
    std::int64_t taxTotal;
    std::int64_t total;
    bool pricesIncludeTax;
    std::vector<TaxLine> taxLines;
    std::vector<std::string> taxNotes;
    json::Nullable<std::string> dueDate;
    std::vector<Line> lines;
    std::optional<std::string> businessCountry;
    std::optional<std::string> businessRegion;
    std::optional<std::string> taxRegion;

    bool operator==(const InvoicePreviewResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InvoicePreviewBody::Request, (invoice_body::Request<InvoicePreviewBody::Request>), ())
BOOST_DESCRIBE_STRUCT(InvoicePreviewBody::Changes, (invoice_body::Changes<InvoicePreviewBody::Changes>), ())
BOOST_DESCRIBE_STRUCT(InvoicePreviewBody, (), (request, draft, invoiceId, changes))
BOOST_DESCRIBE_STRUCT(InvoicePreviewResponse::Line, (), (amount, tax))
BOOST_DESCRIBE_STRUCT(InvoicePreviewResponse, (),
                      (kind, currency, number, numbered, subtotal, discountTotal, taxTotal, total,
                       pricesIncludeTax, taxLines, taxNotes, dueDate, lines, businessCountry, businessRegion,
                       taxRegion))

} // namespace tandro
