#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/studio_rows.hpp"

namespace tandro {

namespace API {
// The typed website-studio endpoints, one per row of rows::studio whose wire types exist.
} // namespace API

/// The bound website-studio endpoints, in contract order: the registry enters exactly these. Binding a row is
/// declaring its API type above and listing it here.
using StudioEndpoints = EndpointList<>;

static_assert(inContractOrder(StudioEndpoints{}, rows::studio), "bound endpoints out of contract order");

} // namespace tandro
