#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/marketing_rows.hpp"

namespace tandro {

namespace API {
// The typed marketing endpoints, one per row of rows::marketing whose wire types exist.
} // namespace API

/// The bound marketing endpoints, in contract order: the registry enters exactly these. Binding a row is
/// declaring its API type above and listing it here.
using MarketingEndpoints = EndpointList<>;

static_assert(inContractOrder(MarketingEndpoints{}, rows::marketing),
              "bound endpoints out of contract order");

} // namespace tandro
