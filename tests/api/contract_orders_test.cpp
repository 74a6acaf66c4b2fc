/*
 * Checks the order, shipping, product and invoice rows of the contract registry. Two tables of
 * expected coder types go through the shared expectEntered, and the remaining tests run JSON
 * through single coders or read the static info of the typed endpoints. Coders are called directly
 * where the input must decode, so an exception fails the test, and through the local roundTrip
 * where a decode error is itself the expected result. The helpers sit in an unnamed namespace
 * because the neighbouring test files define an entry of their own.
 */
#include "api/contract/contract.hpp"
#include "api/contract/endpoints/bookings_products_endpoints.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"

#include <gtest/gtest.h>

#include <any>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace tandro {
namespace {

// An unknown name makes at() throw instead of adding an entry, so a typo fails the test that made
// it.
const Contract::Entry& entry(std::string_view name) {
    return Contract::endpoints().at(name);
}

// Gives the canonical bytes, or "error: " and the decoder's message. A missing key thus reads
// "error: expectedVersion: missing" and can be compared like normal output.
std::string roundTrip(const Contract::Coder& coder, std::string_view bytes) {
    try {
        return coder.roundTrip(bytes);
    } catch (const json::DecodeError& e) {
        return std::string("error: ") + e.what();
    }
}

/// One bound row: its name and the type names of its coders ("" for none).
struct Row {
    std::string_view name;
    std::string_view body;
    std::string_view query;
    std::string_view response;
};

// Has to return void, because ASSERT_TRUE leaves a function with a plain return. That ends only
// this helper: the rows after an unregistered name go unchecked, but the calling test would carry
// on with whatever follows the call.
void expectEntered(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        ASSERT_TRUE(Contract::endpoints().contains(row.name)) << row.name;
        const Contract::Entry& found = entry(row.name);
        // Compares the info held in the registry entry with the info of the row of the same name,
        // so both lookups must agree on path, method and flags.
        EXPECT_EQ(found.info, Contract::row(row.name)->info) << row.name;
        // The conditional reads typeName only when a coder is there; "" stands for none on both
        // sides of the comparison.
        EXPECT_EQ(found.body ? found.body->typeName : "", row.body) << row.name;
        EXPECT_EQ(found.query ? found.query->typeName : "", row.query) << row.name;
        EXPECT_EQ(found.response ? found.response->typeName : "", row.response) << row.name;
    }
}

// The order, shipping and product rows are entered with coders of their own wire types.
TEST(ContractOrders, RowsAreEnteredWithTheirTypes) {
    // The row for orderLabelFile has three empty names because it has no coder at all: no body, no
    // query, and an answer of raw bytes.
    expectEntered({
        {"orders", "", "OrdersQuery", "OrdersResponse"},
        {"order", "", "", "OrderResponse"},
        {"refund", "RefundBody", "", "RefundResponse"},
        {"refundInPerson", "RefundInPersonBody", "", "RefundInPersonResponse"},
        {"refundInPersonFinish", "RefundInPersonFinishBody", "", "RefundInPersonFinishResponse"},
        {"receipt", "ReceiptBody", "", "ReceiptResponse"},
        {"orderFulfil", "OrderFulfilBody", "", "OrderFulfilResponse"},
        {"orderShipping", "", "", "OrderShippingResponse"},
        {"orderLabelBuy", "OrderLabelBuyBody", "", "OrderLabelBuyResponse"},
        {"orderLabelFile", "", "", ""},
        {"orderLabelCancel", "", "", "OrderLabelCancelResponse"},
        {"orderLocalStep", "OrderLocalStepBody", "", "OrderLocalStepResponse"},
        {"orderPickupStep", "OrderPickupStepBody", "", "OrderPickupStepResponse"},
        {"orderReturnDecide", "OrderReturnDecideBody", "", "OrderReturnDecideResponse"},
        {"products", "", "ProductsQuery", "ProductsResponse"},
        {"product", "", "", "ProductResponse"},
        {"productCreate", "ProductCreateBody", "", "ProductCreateResponse"},
        {"productSave", "ProductSaveBody", "", "ProductSaveResponse"},
        {"productStock", "ProductStockBody", "", "ProductStockResponse"},
        {"productPhotoAdd", "ProductPhotoAddBody", "", "ProductPhotoAddResponse"},
        {"productPhotoRemove", "", "", "ProductPhotoRemoveResponse"},
        {"productCategories", "", "", "ProductCategoriesResponse"},
        {"productCategoryCreate", "ProductCategoryCreateBody", "", "ProductCategoryCreateResponse"},
    });
}

TEST(ContractOrders, LabelFileIsADownloadOfRawBytes) {
    static_assert(std::is_same_v<API::OrderLabelFile::Response, std::string>);
    EXPECT_TRUE(API::OrderLabelFile::info.download);
    // The label's download and its cancelling share one path, so the path alone can't identify the
    // endpoint.
    EXPECT_EQ(API::OrderLabelFile::info.path, API::OrderLabelCancel::info.path);
    // Both placeholders are filled by name and encoded: "o1" stays as it is, while "lb 2" becomes
    // lb%202.
    EXPECT_EQ(API::OrderLabelFile::info.fillPath({{"orderId", "o1"}, {"labelId", "lb 2"}}),
              "orders/o1/shipping/labels/lb%202");
    // The typed Response is std::string, yet the registry holds no response coder, so code that
    // goes through an entry must check response before using it.
    EXPECT_FALSE(entry("orderLabelFile").response.has_value());
}

TEST(ContractOrders, CodersWriteTheCanonicalForm) {
    // The null channel is dropped, not written as null, and the two remaining keys are sorted,
    // with limit before status.
    EXPECT_EQ(entry("orders").query->roundTrip(R"({"status":"all","limit":50,"channel":null})"),
              R"({"limit":50,"status":"all"})");
    EXPECT_EQ(entry("orderFulfil").body->roundTrip(R"({"notify":true,"action":"ready"})"),
              R"({"action":"ready","notify":true})");
    // A receipt body with the channel "fax" isn't rejected: both keys come back, only reordered.
    EXPECT_EQ(entry("receipt").body->roundTrip(R"({"to":"x","channel":"fax"})"),
              R"({"channel":"fax","to":"x"})");
    // Responses treat absence the other way round from queries: the input has no reader, and the
    // output states it as null.
    EXPECT_EQ(
        entry("refundInPerson")
            .response->roundTrip(R"({"refund":{"status":"pending","id":"r","amount":1,"createdAt":"x"}})"),
        R"({"reader":null,"refund":{"amount":1,"createdAt":"x","id":"r","status":"pending"}})");
    // The product answers are the product record under five names.
    const std::string_view product =
        R"({"id":"p","handle":"h","name":{},"summary":{},"status":"active","sellsAt":"both","type":"physical",)"
        R"("taxClass":"standard","currency":"CHF","options":[],"variants":[],"images":[],"categoryIds":[],)"
        R"("deleted":false,"updatedAt":"x"})";
    // The product's own output serves as the reference for the four rows below. The input can't,
    // since the coder adds keys to it, such as the null photoSiteId checked on the next line.
    const std::string written = entry("product").response->roundTrip(product);
    EXPECT_NE(written.find(R"("photoSiteId":null)"), std::string::npos);
    for (std::string_view name : {"productCreate", "productSave", "productPhotoAdd", "productPhotoRemove"}) {
        // Equality with the product row's output means the five answers must change together: a
        // key added to only one of them fails here.
        EXPECT_EQ(entry(name).response->roundTrip(product), written) << name;
    }
    // The channel value picks the alternative: "qr" gives ReceiptBody::Qr. The value form of
    // any_cast throws if the coder stored another type, which also fails the test.
    const std::any body = entry("receipt").body->decode(R"({"channel":"qr","lang":"de"})");
    EXPECT_TRUE(std::any_cast<ReceiptBody>(body).is<ReceiptBody::Qr>());
}

// The invoice and credit-note rows are entered with coders of their own wire types.
TEST(ContractOrders, InvoiceRowsAreEnteredWithTheirTypes) {
    // Repeats the table of contract_invoices_test.cpp, so a changed invoice row has to be updated
    // in both places.
    expectEntered({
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
    });
}

// The guarded money actions go out with the version or token they were given, and fail to read without a
// version where one is required.
TEST(ContractOrders, InvoiceGuardedBodiesKeepTheirVersion) {
    // A body that already has sorted keys and nothing to drop comes back byte for byte, which
    // shows that the version isn't altered on the way.
    EXPECT_EQ(roundTrip(*entry("creditNoteCreate").body, R"({"expectedVersion":"v7","reason":"other"})"),
              R"({"expectedVersion":"v7","reason":"other"})");
    // The reason alone isn't enough: without expectedVersion the body fails while decoding, so
    // nothing is written.
    EXPECT_EQ(roundTrip(*entry("invoiceCancel").body, R"({"reason":"other"})"),
              "error: expectedVersion: missing");
    EXPECT_EQ(roundTrip(*entry("creditNoteCreate").body, R"({"reason":"other"})"),
              "error: expectedVersion: missing");
    // An empty write-off body is valid, so the version is optional here.
    EXPECT_EQ(roundTrip(*entry("invoiceWriteOff").body, "{}"), "{}");
    // The ids come back as "b", "a": sorting applies to object keys and leaves array order alone.
    EXPECT_EQ(roundTrip(*entry("invoiceWaiveLate").body, R"({"expectedVersion":"v2","ids":["b","a"]})"),
              R"({"expectedVersion":"v2","ids":["b","a"]})");
    EXPECT_EQ(roundTrip(*entry("invoiceUpdate").body, R"({"editToken":"et-1","notify":false})"),
              R"({"editToken":"et-1","notify":false})");
    // The undo body drops expectedVersion silently, so a caller gets neither an error nor a
    // version in the output.
    EXPECT_EQ(roundTrip(*entry("invoiceWriteOffUndo").body, R"({"expectedVersion":"v"})"), "{}");
    EXPECT_EQ(API::InvoiceCancel::info.status, 201);
    // A credit preview isn't marked idempotent.
    EXPECT_FALSE(API::CreditPreview::info.idempotent);
    EXPECT_EQ(API::InvoiceCreditNotes::info.path, API::CreditNoteCreate::info.path);
}

} // namespace
} // namespace tandro
