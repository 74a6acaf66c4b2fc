#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/orders_invoices_rows.hpp"
#include "api/wire/customers/customer_create.hpp"
#include "api/wire/customers/customer_import.hpp"
#include "api/wire/customers/customer_list.hpp"
#include "api/wire/till/catalog.hpp"
#include "api/wire/till/text_receipt.hpp"

namespace tandro {

namespace API {
// The typed order, customer, invoice and credit-note endpoints, one per row of rows::ordersAndInvoices whose
// wire types exist.
// clang-format off
struct Catalog : ContractEndpoint<"catalog", NoBody, CatalogQuery, CatalogResponse> {};
struct TextReceipt : ContractEndpoint<"textReceipt", TextReceiptBody, NoQuery, TextReceiptResponse> {};
struct Customers : ContractEndpoint<"customers", NoBody, CustomersQuery, CustomersResponse> {};
struct CustomerCreate : ContractEndpoint<"customerCreate", CustomerCreateBody, NoQuery, CustomerCreateResponse> {};
struct CustomerImport : ContractEndpoint<"customerImport", CustomerImportBody, NoQuery, CustomerImportResponse> {};
// clang-format on
} // namespace API

/// The bound order, customer, invoice and credit-note endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Still unbound: "orders",
/// "order", "refund", "refundInPerson", "refundInPersonFinish", "receipt", "customerExport", "invoices",
/// "invoicePreview", "requestPayment", "invoiceCreate", "invoice", "invoiceUpdate", "invoiceSend",
/// "creditPreview", "invoiceCancel", "creditNoteCreate", "invoiceWebLink", "creditNote", "invoiceRemind",
/// "invoiceReceipt", "invoiceWatch", "creditNoteSend", "invoiceCreditNotes", "invoiceWriteOff",
/// "invoiceWriteOffUndo", "invoiceWaiveLate", "recordPayment".
using OrdersAndInvoicesEndpoints =
    EndpointList<API::Catalog, API::TextReceipt, API::Customers, API::CustomerCreate, API::CustomerImport>;

static_assert(inContractOrder(OrdersAndInvoicesEndpoints{}, rows::ordersAndInvoices),
              "bound endpoints out of contract order");

} // namespace tandro
