#pragma once

#include "api/wire/invoices/invoice_record.hpp"
#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writing an invoice off, undoing that, and waiving its late charges. Each answers with the invoice record.

namespace tandro {

/// Both fields are left out when absent.
struct InvoiceWriteOffBody {
    std::optional<std::string> reason;
    /// The invoice's `version` as the sender last read it.
    std::optional<std::string> expectedVersion;

    bool operator==(const InvoiceWriteOffBody&) const = default;
};

struct InvoiceWriteOffResponse {
    /// One tax included in the loss.
    using TaxInsideItem = invoice_record::RatedTaxLine;
    using Invoice = InvoiceResponse;

    std::int64_t loss;
    /// Late charges waived with the write-off.
    std::int64_t lateWaived;
    std::vector<TaxInsideItem> taxInside;
    std::int64_t taxTotal;
    Invoice invoice;

    bool operator==(const InvoiceWriteOffResponse&) const = default;
};

/// Writes {} and reads from any JSON; the undo carries no version.
struct InvoiceWriteOffUndoBody {
    bool operator==(const InvoiceWriteOffUndoBody&) const = default;
};

struct InvoiceWriteOffUndoResponse {
    using Invoice = InvoiceResponse;

    Invoice invoice;

    bool operator==(const InvoiceWriteOffUndoResponse&) const = default;
};

struct InvoiceWaiveLateBody {
    /// The late charges to waive: one id, a list of ids, or any other JSON held whole (null included).
    struct Ids : json::UntaggedUnion<std::string, std::vector<std::string>> {
        using UntaggedUnion::UntaggedUnion;
        using Variant1 = std::string;
        using Variant2 = std::vector<std::string>;
    };

    Ids ids;
    /// Left out when absent.
    std::optional<std::string> expectedVersion;

    bool operator==(const InvoiceWaiveLateBody&) const = default;
};

struct InvoiceWaiveLateResponse {
    using Invoice = InvoiceResponse;

    std::int64_t amount;
    Invoice invoice;

    bool operator==(const InvoiceWaiveLateResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(InvoiceWriteOffBody, (), (reason, expectedVersion))
BOOST_DESCRIBE_STRUCT(InvoiceWriteOffResponse, (), (loss, lateWaived, taxInside, taxTotal, invoice))
BOOST_DESCRIBE_STRUCT(InvoiceWriteOffUndoBody, (), ())
BOOST_DESCRIBE_STRUCT(InvoiceWriteOffUndoResponse, (), (invoice))
BOOST_DESCRIBE_STRUCT(InvoiceWaiveLateBody, (), (ids, expectedVersion))
BOOST_DESCRIBE_STRUCT(InvoiceWaiveLateResponse, (), (amount, invoice))

} // namespace tandro
