#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/shop_register_rows.hpp"
#include "api/wire/account/account_deletion.hpp"
#include "api/wire/org/plan.hpp"

namespace tandro {

namespace API {
// The typed shop-register and account endpoints, one per row of rows::shopRegister whose wire types exist.
// clang-format off
struct DeletionStatus : ContractEndpoint<"deletionStatus", NoBody, NoQuery, DeletionStatusResponse> {};
struct Plan : ContractEndpoint<"plan", NoBody, NoQuery, PlanResponse> {};
struct RequestDeletion : ContractEndpoint<"requestDeletion", RequestDeletionBody, NoQuery, RequestDeletionResponse> {};
struct CancelDeletion : ContractEndpoint<"cancelDeletion", NoBody, NoQuery, CancelDeletionResponse> {};
// clang-format on
} // namespace API

/// The bound shop-register and account endpoints, in contract order: the registry enters exactly these.
/// Binding a row is declaring its API type above and listing it here.
using ShopRegisterEndpoints =
    EndpointList<API::DeletionStatus, API::Plan, API::RequestDeletion, API::CancelDeletion>;

static_assert(inContractOrder(ShopRegisterEndpoints{}, rows::shopRegister),
              "bound endpoints out of contract order");

} // namespace tandro
