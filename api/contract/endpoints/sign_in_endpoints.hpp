#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/sign_in_rows.hpp"

namespace tandro {

namespace API {
// The typed sign-in, devices, businesses and personal-space endpoints, one per row of rows::signIn whose wire
// types exist.
} // namespace API

/// The bound sign-in, devices, businesses and personal-space endpoints, in contract order: the registry
/// enters exactly these. Binding a row is declaring its API type above and listing it here.
using SignInEndpoints = EndpointList<>;

static_assert(inContractOrder(SignInEndpoints{}, rows::signIn), "bound endpoints out of contract order");

} // namespace tandro
