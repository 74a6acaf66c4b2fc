#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/shop_register_rows.hpp"
#include "api/wire/account/account_deletion.hpp"
#include "api/wire/org/plan.hpp"
#include "api/wire/till/register.hpp"

namespace tandro {

namespace API {
// The typed shop-register and account endpoints, one per row of rows::shopRegister whose wire types exist.
// clang-format off
struct DeletionStatus : ContractEndpoint<"deletionStatus", NoBody, NoQuery, DeletionStatusResponse> {};
struct RequestDeletion : ContractEndpoint<"requestDeletion", RequestDeletionBody, NoQuery, RequestDeletionResponse> {};
struct CancelDeletion : ContractEndpoint<"cancelDeletion", NoBody, NoQuery, CancelDeletionResponse> {};
struct RegisterPair : ContractEndpoint<"registerPair", RegisterPairBody, NoQuery, RegisterPairResponse> {};
struct RegisterRemove : ContractEndpoint<"registerRemove", NoBody, NoQuery, RegisterRemoveResponse> {};
struct RegisterContext : ContractEndpoint<"registerContext", NoBody, NoQuery, RegisterContextResponse> {};
struct RegisterPeople : ContractEndpoint<"registerPeople", NoBody, NoQuery, RegisterPeopleResponse> {};
struct RegisterUnlock : ContractEndpoint<"registerUnlock", RegisterUnlockBody, NoQuery, RegisterUnlockResponse> {};
struct RegisterLock : ContractEndpoint<"registerLock", RegisterLockBody, NoQuery, RegisterLockResponse> {};
struct RegisterApprove : ContractEndpoint<"registerApprove", RegisterApproveBody, NoQuery, RegisterApproveResponse> {};
struct RegisterPin : ContractEndpoint<"registerPin", RegisterPinBody, NoQuery, RegisterPinResponse> {};
struct RegisterSettings : ContractEndpoint<"registerSettings", NoBody, NoQuery, RegisterSettingsResponse> {};
struct RegisterSettingsSave : ContractEndpoint<"registerSettingsSave", RegisterSettingsSaveBody, NoQuery, RegisterSettingsSaveResponse> {};
struct Plan : ContractEndpoint<"plan", NoBody, NoQuery, PlanResponse> {};
// clang-format on
} // namespace API

/// The bound shop-register and account endpoints, in contract order: the registry enters exactly these.
/// Binding a row is declaring its API type above and listing it here. Every row is bound.
using ShopRegisterEndpoints =
    EndpointList<API::RegisterPair, API::RegisterRemove, API::RegisterContext, API::RegisterPeople,
                 API::RegisterUnlock, API::RegisterLock, API::RegisterApprove, API::RegisterPin,
                 API::RegisterSettings, API::RegisterSettingsSave, API::DeletionStatus, API::Plan,
                 API::RequestDeletion, API::CancelDeletion>;

static_assert(inContractOrder(ShopRegisterEndpoints{}, rows::shopRegister),
              "bound endpoints out of contract order");

} // namespace tandro
