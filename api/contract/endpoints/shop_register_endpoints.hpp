#pragma once

#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/shop_register_rows.hpp"

namespace tandro {

namespace API {
// The typed shop-register and account endpoints, one per row of rows::shopRegister whose wire types exist.
} // namespace API

/// The bound shop-register and account endpoints, in contract order: the registry enters exactly these.
/// Binding a row is declaring its API type above and listing it here.
using ShopRegisterEndpoints = EndpointList<>;

static_assert(inContractOrder(ShopRegisterEndpoints{}, rows::shopRegister),
              "bound endpoints out of contract order");

} // namespace tandro
