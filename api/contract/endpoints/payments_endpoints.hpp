#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/payments_rows.hpp"

namespace tandro {

namespace API {
// The typed card-payment, sale, report and fulfilment endpoints, one per row of rows::payments whose wire
// types exist.
} // namespace API

/// The bound card-payment, sale, report and fulfilment endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here.
using PaymentsEndpoints = EndpointList<>;

static_assert(inContractOrder(PaymentsEndpoints{}, rows::payments), "bound endpoints out of contract order");

} // namespace tandro
