#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/bookings_products_rows.hpp"

namespace tandro {

namespace API {
// The typed booking, event, product and discount endpoints, one per row of rows::bookingsAndProducts whose
// wire types exist.
} // namespace API

/// The bound booking, event, product and discount endpoints, in contract order: the registry enters exactly
/// these. Binding a row is declaring its API type above and listing it here.
using BookingsAndProductsEndpoints = EndpointList<>;

static_assert(inContractOrder(BookingsAndProductsEndpoints{}, rows::bookingsAndProducts),
              "bound endpoints out of contract order");

} // namespace tandro
