#pragma once

#include "api/wire/invoices/invoice_body.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Creating an invoice or estimate, and editing one under its edit token. Both answer with the invoice record.

namespace tandro {

/// The new document; every absent optional is left out, and `lines` is always written.
struct InvoiceCreateBody {
    using Kind = invoice_record::Kind;
    using Customer = invoice_body::Customer;
    using Language = invoice_record::Lang;
    using Line = invoice_body::Line;

    std::optional<Kind> kind;
    std::optional<std::string> customerId;
    std::optional<Customer> customer;
    std::optional<std::string> terms;
    std::optional<std::string> issueDate;
    std::optional<Language> language;
    std::vector<Line> lines;
    std::optional<std::string> title;
    std::optional<std::string> note;
    std::optional<std::string> validUntil;
    std::optional<std::int64_t> validDays;

    bool operator==(const InvoiceCreateBody&) const = default;
};

/// The change, then the edit token handed out by the invoice record, the words about the change and whether
/// the customer is told. Every field is optional and left out when absent.
struct InvoiceUpdateBody : invoice_body::Changes<InvoiceUpdateBody> {
    std::optional<std::string> editToken;
    std::optional<std::string> change;
    std::optional<bool> notify;

    bool operator==(const InvoiceUpdateBody&) const = default;
};

struct InvoiceUpdateResponse {
    /// The document after the edit.
    using Invoice = InvoiceResponse;

    Invoice invoice;
    /// The edit made a new revision.
    bool revised;
    bool emailed;

    bool operator==(const InvoiceUpdateResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InvoiceCreateBody, (),
                      (kind, customerId, customer, terms, issueDate, language, lines, title, note, validUntil,
                       validDays))
BOOST_DESCRIBE_STRUCT(InvoiceUpdateBody, (invoice_body::Changes<InvoiceUpdateBody>),
                      (editToken, change, notify))
BOOST_DESCRIBE_STRUCT(InvoiceUpdateResponse, (), (invoice, revised, emailed))

} // namespace tandro
