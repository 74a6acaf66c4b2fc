#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/orders_invoices_rows.hpp"
#include "api/wire/orders/orders.hpp"
#include "api/wire/orders/receipts.hpp"
#include "api/wire/orders/refunds.hpp"

namespace tandro {

namespace API {
// The typed order, customer, invoice and credit-note endpoints, one per row of rows::ordersAndInvoices whose
// wire types exist.
// clang-format off
struct Orders : ContractEndpoint<"orders", NoBody, OrdersQuery, OrdersResponse> {};
struct Order : ContractEndpoint<"order", NoBody, NoQuery, OrderResponse> {};
struct Refund : ContractEndpoint<"refund", RefundBody, NoQuery, RefundResponse> {};
struct RefundInPerson : ContractEndpoint<"refundInPerson", RefundInPersonBody, NoQuery, RefundInPersonResponse> {};
struct RefundInPersonFinish : ContractEndpoint<"refundInPersonFinish", RefundInPersonFinishBody, NoQuery, RefundInPersonFinishResponse> {};
struct Receipt : ContractEndpoint<"receipt", ReceiptBody, NoQuery, ReceiptResponse> {};
// clang-format on
} // namespace API

/// The bound order, customer, invoice and credit-note endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Still unbound:
/// "catalog" and "textReceipt" (the till wire models), the customer rows "customers", "customerCreate",
/// "customerImport" and "customerExport" (the customer wire models), and the invoice and credit-note rows.
using OrdersAndInvoicesEndpoints = EndpointList<API::Orders, API::Order, API::Refund, API::RefundInPerson,
                                                API::RefundInPersonFinish, API::Receipt>;

static_assert(inContractOrder(OrdersAndInvoicesEndpoints{}, rows::ordersAndInvoices),
              "bound endpoints out of contract order");

} // namespace tandro
