#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/assistant_rows.hpp"

namespace tandro {

namespace API {
// The typed customer-detail, assistant and door check-in endpoints, one per row of rows::assistant whose wire
// types exist.
} // namespace API

/// The bound customer-detail, assistant and door check-in endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here.
using AssistantEndpoints = EndpointList<>;

static_assert(inContractOrder(AssistantEndpoints{}, rows::assistant),
              "bound endpoints out of contract order");

} // namespace tandro
