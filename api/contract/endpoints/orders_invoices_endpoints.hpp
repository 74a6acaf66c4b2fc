#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/orders_invoices_rows.hpp"

namespace tandro {

namespace API {
// The typed order, customer, invoice and credit-note endpoints, one per row of rows::ordersAndInvoices whose
// wire types exist.
} // namespace API

/// The bound order, customer, invoice and credit-note endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here.
using OrdersAndInvoicesEndpoints = EndpointList<>;

static_assert(inContractOrder(OrdersAndInvoicesEndpoints{}, rows::ordersAndInvoices),
              "bound endpoints out of contract order");

} // namespace tandro
