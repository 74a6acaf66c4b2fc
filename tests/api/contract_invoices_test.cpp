/*
 * Checks the invoice and credit-note rows of the contract registry: first the coder types bound to
 * them, then how the request bodies treat version and token keys. The local roundTrip turns a
 * decode failure into text, so accepted and rejected bodies are compared by the same string
 * equality. The same table and body checks also stand in contract_orders_test.cpp under another
 * suite name, so a change to one of these rows has to be made in both.
 */
#include "api/contract/contract.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tandro {
namespace {

const Contract::Entry& entry(std::string_view name) {
    return Contract::endpoints().at(name);
}

// Only json::DecodeError becomes an "error: " string; any other exception passes through and fails
// the test.
std::string roundTrip(const Contract::Coder& coder, std::string_view bytes) {
    try {
        return coder.roundTrip(bytes);
    } catch (const json::DecodeError& e) {
        return std::string("error: ") + e.what();
    }
}

// The invoice and credit-note rows are entered with coders of their own wire types.
TEST(ContractInvoices, RowsAreEnteredWithTheirTypes) {
    struct Row {
        std::string_view name;
        std::string_view body;
        std::string_view query;
        std::string_view response;
    };
    const Row rows[] = {
        {"invoices", "", "InvoicesQuery", "InvoicesResponse"},
        {"invoicePreview", "InvoicePreviewBody", "", "InvoicePreviewResponse"},
        {"requestPayment", "RequestPaymentBody", "", "RequestPaymentResponse"},
        {"invoiceCreate", "InvoiceCreateBody", "", "InvoiceCreateResponse"},
        {"invoice", "", "", "InvoiceResponse"},
        {"invoiceUpdate", "InvoiceUpdateBody", "", "InvoiceUpdateResponse"},
        {"invoiceSend", "InvoiceSendBody", "", "InvoiceSendResponse"},
        {"creditPreview", "CreditPreviewBody", "", "CreditPreviewResponse"},
        {"invoiceCancel", "InvoiceCancelBody", "", "InvoiceCancelResponse"},
        {"creditNoteCreate", "CreditNoteCreateBody", "", "CreditNoteCreateResponse"},
        {"invoiceWebLink", "InvoiceWebLinkBody", "", "InvoiceWebLinkResponse"},
        {"creditNote", "", "", "CreditNoteResponse"},
        {"invoiceRemind", "InvoiceRemindBody", "", "InvoiceRemindResponse"},
        {"invoiceReceipt", "InvoiceReceiptBody", "", "InvoiceReceiptResponse"},
        {"invoiceWatch", "InvoiceWatchBody", "", "InvoiceWatchResponse"},
        {"creditNoteSend", "CreditNoteSendBody", "", "CreditNoteSendResponse"},
        {"invoiceCreditNotes", "", "", "InvoiceCreditNotesResponse"},
        {"invoiceWriteOff", "InvoiceWriteOffBody", "", "InvoiceWriteOffResponse"},
        {"invoiceWriteOffUndo", "InvoiceWriteOffUndoBody", "", "InvoiceWriteOffUndoResponse"},
        {"invoiceWaiveLate", "InvoiceWaiveLateBody", "", "InvoiceWaiveLateResponse"},
        {"recordPayment", "RecordPaymentBody", "", "RecordPaymentResponse"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(Contract::endpoints().contains(row.name)) << row.name;
        const Contract::Entry& found = entry(row.name);
        EXPECT_EQ(found.info, Contract::row(row.name)->info) << row.name;
        // An absent coder reads as "", the mark used in the table, so a row that gains or loses a
        // body shows up as a mismatch.
        EXPECT_EQ(found.body ? found.body->typeName : "", row.body) << row.name;
        EXPECT_EQ(found.query ? found.query->typeName : "", row.query) << row.name;
        EXPECT_EQ(found.response ? found.response->typeName : "", row.response) << row.name;
    }
}

// The guarded money actions go out with the version or token they were given, and fail to read without a
// version where one is required.
TEST(ContractInvoices, GuardedBodiesKeepTheirVersion) {
    // Dereferencing body presumes that the row has one; the table above lists a body type for the
    // rows used in this test.
    EXPECT_EQ(roundTrip(*entry("creditNoteCreate").body, R"({"expectedVersion":"v7","reason":"other"})"),
              R"({"expectedVersion":"v7","reason":"other"})");
    EXPECT_EQ(roundTrip(*entry("invoiceCancel").body, R"({"reason":"other"})"),
              "error: expectedVersion: missing");
    EXPECT_EQ(roundTrip(*entry("creditNoteCreate").body, R"({"reason":"other"})"),
              "error: expectedVersion: missing");
    // A write-off reads without a version, unlike cancelling an invoice or creating a credit note.
    EXPECT_EQ(roundTrip(*entry("invoiceWriteOff").body, "{}"), "{}");
    // Only object keys are sorted; the ids array keeps its order, "b" before "a".
    EXPECT_EQ(roundTrip(*entry("invoiceWaiveLate").body, R"({"expectedVersion":"v2","ids":["b","a"]})"),
              R"({"expectedVersion":"v2","ids":["b","a"]})");
    EXPECT_EQ(roundTrip(*entry("invoiceUpdate").body, R"({"editToken":"et-1","notify":false})"),
              R"({"editToken":"et-1","notify":false})");
    // Undoing a write-off doesn't carry a version: the given expectedVersion is read without error
    // and left out of the output.
    EXPECT_EQ(roundTrip(*entry("invoiceWriteOffUndo").body, R"({"expectedVersion":"v"})"), "{}");
    EXPECT_EQ(API::InvoiceCancel::info.status, 201);
    EXPECT_FALSE(API::CreditPreview::info.idempotent);
    // Listing an invoice's credit notes and creating one share a path.
    EXPECT_EQ(API::InvoiceCreditNotes::info.path, API::CreditNoteCreate::info.path);
}

} // namespace
} // namespace tandro
