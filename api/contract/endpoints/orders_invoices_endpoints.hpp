/*
 * Gives the order, customer, invoice and credit-note calls their compile-time descriptions, from
 * the catalog through refunds and receipts to write-offs and recorded payments. A struct passes
 * its row name, body, query and response types to ContractEndpoint and has no members of its own.
 * The structs are then collected in OrdersAndInvoicesEndpoints, and that list, not the order of
 * declaration, is what gets compared with rows::ordersAndInvoices. The two orders differ here, so
 * the list is the place to look for an endpoint's position.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/orders_invoices_rows.hpp"
#include "api/wire/customers/customer_create.hpp"
#include "api/wire/customers/customer_import.hpp"
#include "api/wire/customers/customer_list.hpp"
#include "api/wire/invoices/credit_actions.hpp"
#include "api/wire/invoices/credit_note.hpp"
#include "api/wire/invoices/credit_preview.hpp"
#include "api/wire/invoices/invoice_delivery.hpp"
#include "api/wire/invoices/invoice_edit.hpp"
#include "api/wire/invoices/invoice_preview.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "api/wire/invoices/invoices.hpp"
#include "api/wire/invoices/record_payment.hpp"
#include "api/wire/invoices/write_off.hpp"
#include "api/wire/orders/orders.hpp"
#include "api/wire/orders/receipts.hpp"
#include "api/wire/orders/refunds.hpp"
#include "api/wire/till/catalog.hpp"
#include "api/wire/till/text_receipt.hpp"
#include <string>

namespace tandro {

namespace API {
// The typed order, customer, invoice and credit-note endpoints, one per row of rows::ordersAndInvoices whose
// wire types exist.
// clang-format off
struct Catalog : ContractEndpoint<"catalog", NoBody, CatalogQuery, CatalogResponse> {};
// Declared second but listed eighth, after API::Receipt. Moving this line has no effect on the
// contract order; moving its list entry does.
struct TextReceipt : ContractEndpoint<"textReceipt", TextReceiptBody, NoQuery, TextReceiptResponse> {};
struct Customers : ContractEndpoint<"customers", NoBody, CustomersQuery, CustomersResponse> {};
struct CustomerCreate : ContractEndpoint<"customerCreate", CustomerCreateBody, NoQuery, CustomerCreateResponse> {};
struct CustomerImport : ContractEndpoint<"customerImport", CustomerImportBody, NoQuery, CustomerImportResponse> {};
struct Orders : ContractEndpoint<"orders", NoBody, OrdersQuery, OrdersResponse> {};
// The singular row has no query, while orders above takes one. The same split holds for invoice
// and invoices below.
struct Order : ContractEndpoint<"order", NoBody, NoQuery, OrderResponse> {};
struct Refund : ContractEndpoint<"refund", RefundBody, NoQuery, RefundResponse> {};
struct RefundInPerson : ContractEndpoint<"refundInPerson", RefundInPersonBody, NoQuery, RefundInPersonResponse> {};
// An in-person refund is spread over two rows, each with its own body and response type, so a
// change to that flow may have to touch both.
struct RefundInPersonFinish : ContractEndpoint<"refundInPersonFinish", RefundInPersonFinishBody, NoQuery, RefundInPersonFinishResponse> {};
struct Receipt : ContractEndpoint<"receipt", ReceiptBody, NoQuery, ReceiptResponse> {};
struct Invoices : ContractEndpoint<"invoices", NoBody, InvoicesQuery, InvoicesResponse> {};
// A preview sends a body and not a query, so it has the same call shape as invoiceCreate, but with
// a body type of its own.
struct InvoicePreview : ContractEndpoint<"invoicePreview", InvoicePreviewBody, NoQuery, InvoicePreviewResponse> {};
struct RequestPayment : ContractEndpoint<"requestPayment", RequestPaymentBody, NoQuery, RequestPaymentResponse> {};
struct InvoiceCreate : ContractEndpoint<"invoiceCreate", InvoiceCreateBody, NoQuery, InvoiceCreateResponse> {};
struct Invoice : ContractEndpoint<"invoice", NoBody, NoQuery, InvoiceResponse> {};
struct InvoiceUpdate : ContractEndpoint<"invoiceUpdate", InvoiceUpdateBody, NoQuery, InvoiceUpdateResponse> {};
struct InvoiceSend : ContractEndpoint<"invoiceSend", InvoiceSendBody, NoQuery, InvoiceSendResponse> {};
// Belongs to the credit side although it stands between invoiceSend and invoiceCancel; the list
// keeps it in that same place.
struct CreditPreview : ContractEndpoint<"creditPreview", CreditPreviewBody, NoQuery, CreditPreviewResponse> {};
struct InvoiceCancel : ContractEndpoint<"invoiceCancel", InvoiceCancelBody, NoQuery, InvoiceCancelResponse> {};
struct CreditNoteCreate : ContractEndpoint<"creditNoteCreate", CreditNoteCreateBody, NoQuery, CreditNoteCreateResponse> {};
struct InvoiceWebLink : ContractEndpoint<"invoiceWebLink", InvoiceWebLinkBody, NoQuery, InvoiceWebLinkResponse> {};
// Reads with neither a body nor a query, whereas creating and sending a credit note each take a
// body.
struct CreditNote : ContractEndpoint<"creditNote", NoBody, NoQuery, CreditNoteResponse> {};
struct InvoiceRemind : ContractEndpoint<"invoiceRemind", InvoiceRemindBody, NoQuery, InvoiceRemindResponse> {};
struct InvoiceReceipt : ContractEndpoint<"invoiceReceipt", InvoiceReceiptBody, NoQuery, InvoiceReceiptResponse> {};
struct InvoiceWatch : ContractEndpoint<"invoiceWatch", InvoiceWatchBody, NoQuery, InvoiceWatchResponse> {};
struct CreditNoteSend : ContractEndpoint<"creditNoteSend", CreditNoteSendBody, NoQuery, CreditNoteSendResponse> {};
// Close in name to creditNote but a separate row with its own response type. Neither of the two
// declares a typed input.
struct InvoiceCreditNotes : ContractEndpoint<"invoiceCreditNotes", NoBody, NoQuery, InvoiceCreditNotesResponse> {};
struct InvoiceWriteOff : ContractEndpoint<"invoiceWriteOff", InvoiceWriteOffBody, NoQuery, InvoiceWriteOffResponse> {};
// Undoing a write-off is a row of its own with its own body type, not a flag on invoiceWriteOff.
struct InvoiceWriteOffUndo : ContractEndpoint<"invoiceWriteOffUndo", InvoiceWriteOffUndoBody, NoQuery, InvoiceWriteOffUndoResponse> {};
struct InvoiceWaiveLate : ContractEndpoint<"invoiceWaiveLate", InvoiceWaiveLateBody, NoQuery, InvoiceWaiveLateResponse> {};
struct RecordPayment : ContractEndpoint<"recordPayment", RecordPaymentBody, NoQuery, RecordPaymentResponse> {};
// The response slot is a plain std::string and not a named response type, which is why this header
// includes the string header. It is declared last but listed twelfth, between API::CustomerImport
// and API::Invoices.
struct CustomerExport : ContractEndpoint<"customerExport", NoBody, NoQuery, std::string> {};
// clang-format on
} // namespace API

/// The bound order, customer, invoice and credit-note endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Every row is bound.
using OrdersAndInvoicesEndpoints =
    EndpointList<API::Catalog, API::Orders, API::Order, API::Refund, API::RefundInPerson,
                 API::RefundInPersonFinish, API::Receipt, API::TextReceipt, API::Customers,
                 API::CustomerCreate, API::CustomerImport, API::CustomerExport, API::Invoices,
                 API::InvoicePreview, API::RequestPayment, API::InvoiceCreate, API::Invoice,
                 API::InvoiceUpdate, API::InvoiceSend, API::CreditPreview, API::InvoiceCancel,
                 API::CreditNoteCreate, API::InvoiceWebLink, API::CreditNote, API::InvoiceRemind,
                 API::InvoiceReceipt, API::InvoiceWatch, API::CreditNoteSend, API::InvoiceCreditNotes,
                 API::InvoiceWriteOff, API::InvoiceWriteOffUndo, API::InvoiceWaiveLate, API::RecordPayment>;

// Guards the hand-kept list. For example, copying the declaration order into it would put
// API::TextReceipt second, where the list now has API::Orders, and the two sequences would no
// longer agree.
static_assert(inContractOrder(OrdersAndInvoicesEndpoints{}, rows::ordersAndInvoices),
              "bound endpoints out of contract order");

} // namespace tandro
