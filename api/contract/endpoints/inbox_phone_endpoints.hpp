#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/inbox_phone_rows.hpp"

namespace tandro {

namespace API {
// The typed inbox and phone endpoints, one per row of rows::inboxAndPhone whose wire types exist.
} // namespace API

/// The bound inbox and phone endpoints, in contract order: the registry enters exactly these. Binding a row
/// is declaring its API type above and listing it here.
using InboxAndPhoneEndpoints = EndpointList<>;

static_assert(inContractOrder(InboxAndPhoneEndpoints{}, rows::inboxAndPhone),
              "bound endpoints out of contract order");

} // namespace tandro
