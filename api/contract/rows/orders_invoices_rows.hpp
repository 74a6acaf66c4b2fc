#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// Orders, customers, invoices and credit notes: contract rows 57 to 89, in contract order.
// clang-format off
inline constexpr std::array ordersAndInvoices = {
    row("catalog", get, "catalog", {}, sessionOrRegister, org, 200, noBody, "CatalogQuery", "CatalogResponse"),
    row("orders", get, "orders", {}, sessionOrRegister, org, 200, noBody, "OrdersQuery", "OrdersResponse"),
    row("order", get, "orders/:orderId", {"orderId"}, sessionOrRegister, org, 200, noBody, noQuery, "OrderResponse"),
    row("refund", post, "orders/:orderId/refund", {"orderId"}, sessionOrRegister, org | idempotent, 200, "RefundBody", noQuery, "RefundResponse"),
    row("refundInPerson", post, "orders/:orderId/refund/in-person", {"orderId"}, sessionOrRegister, org | idempotent, 200, "RefundInPersonBody", noQuery, "RefundInPersonResponse"),
    row("refundInPersonFinish", post, "orders/:orderId/refund/in-person/:refundId", {"orderId", "refundId"}, sessionOrRegister, org, 200, "RefundInPersonFinishBody", noQuery, "RefundInPersonFinishResponse"),
    row("receipt", post, "orders/:orderId/receipt", {"orderId"}, sessionOrRegister, org | idempotent, 200, "ReceiptBody", noQuery, "ReceiptResponse"),
    row("textReceipt", post, "receipts/:orderId/text", {"orderId"}, sessionOrRegister, org | idempotent, 200, "TextReceiptBody", noQuery, "TextReceiptResponse"),
    row("customers", get, "customers", {}, session, org, 200, noBody, "CustomersQuery", "CustomersResponse"),
    row("customerCreate", post, "customers", {}, session, org | idempotent, 201, "CustomerCreateBody", noQuery, "CustomerCreateResponse"),
    row("customerImport", post, "customers/import", {}, session, org | idempotent, 200, "CustomerImportBody", noQuery, "CustomerImportResponse"),
    row("customerExport", get, "customers/export", {}, session, org | download, 200, noBody, noQuery, rawBytes),
    row("invoices", get, "invoices", {}, session, org, 200, noBody, "InvoicesQuery", "InvoicesResponse"),
    row("invoicePreview", post, "invoices/preview", {}, session, org, 200, "InvoicePreviewBody", noQuery, "InvoicePreviewResponse"),
    row("requestPayment", post, "invoices/request", {}, session, org | idempotent, 201, "RequestPaymentBody", noQuery, "RequestPaymentResponse"),
    row("invoiceCreate", post, "invoices", {}, session, org | idempotent, 201, "InvoiceCreateBody", noQuery, "InvoiceCreateResponse"),
    row("invoice", get, "invoices/:invoiceId", {"invoiceId"}, session, org, 200, noBody, noQuery, "InvoiceResponse"),
    row("invoiceUpdate", put, "invoices/:invoiceId", {"invoiceId"}, session, org | idempotent, 200, "InvoiceUpdateBody", noQuery, "InvoiceUpdateResponse"),
    row("invoiceSend", post, "invoices/:invoiceId/send", {"invoiceId"}, session, org | idempotent, 200, "InvoiceSendBody", noQuery, "InvoiceSendResponse"),
    row("creditPreview", post, "invoices/:invoiceId/credit/preview", {"invoiceId"}, session, org, 200, "CreditPreviewBody", noQuery, "CreditPreviewResponse"),
    row("invoiceCancel", post, "invoices/:invoiceId/cancel", {"invoiceId"}, session, org | idempotent, 201, "InvoiceCancelBody", noQuery, "InvoiceCancelResponse"),
    row("creditNoteCreate", post, "invoices/:invoiceId/credit-notes", {"invoiceId"}, session, org | idempotent, 201, "CreditNoteCreateBody", noQuery, "CreditNoteCreateResponse"),
    row("invoiceWebLink", post, "invoices/:invoiceId/web-link", {"invoiceId"}, session, org, 200, "InvoiceWebLinkBody", noQuery, "InvoiceWebLinkResponse"),
    row("creditNote", get, "credit-notes/:creditNoteId", {"creditNoteId"}, session, org, 200, noBody, noQuery, "CreditNoteResponse"),
    row("invoiceRemind", post, "invoices/:invoiceId/remind", {"invoiceId"}, session, org | idempotent, 200, "InvoiceRemindBody", noQuery, "InvoiceRemindResponse"),
    row("invoiceReceipt", post, "invoices/:invoiceId/receipt", {"invoiceId"}, session, org | idempotent, 200, "InvoiceReceiptBody", noQuery, "InvoiceReceiptResponse"),
    row("invoiceWatch", post, "invoices/:invoiceId/watch", {"invoiceId"}, session, org | idempotent, 200, "InvoiceWatchBody", noQuery, "InvoiceWatchResponse"),
    row("creditNoteSend", post, "credit-notes/:creditNoteId/send", {"creditNoteId"}, session, org | idempotent, 200, "CreditNoteSendBody", noQuery, "CreditNoteSendResponse"),
    row("invoiceCreditNotes", get, "invoices/:invoiceId/credit-notes", {"invoiceId"}, session, org, 200, noBody, noQuery, "InvoiceCreditNotesResponse"),
    row("invoiceWriteOff", post, "invoices/:invoiceId/write-off", {"invoiceId"}, session, org | idempotent, 200, "InvoiceWriteOffBody", noQuery, "InvoiceWriteOffResponse"),
    row("invoiceWriteOffUndo", post, "invoices/:invoiceId/write-off/undo", {"invoiceId"}, session, org | idempotent, 200, "InvoiceWriteOffUndoBody", noQuery, "InvoiceWriteOffUndoResponse"),
    row("invoiceWaiveLate", post, "invoices/:invoiceId/late-charges/waive", {"invoiceId"}, session, org | idempotent, 200, "InvoiceWaiveLateBody", noQuery, "InvoiceWaiveLateResponse"),
    row("recordPayment", post, "invoices/:invoiceId/payments", {"invoiceId"}, session, org | idempotent, 201, "RecordPaymentBody", noQuery, "RecordPaymentResponse"),
};
// clang-format on

} // namespace tandro::rows
