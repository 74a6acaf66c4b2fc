#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/inbox_phone_rows.hpp"
#include "api/wire/org/phone_calls.hpp"
#include "api/wire/org/phone_token.hpp"

namespace tandro {

namespace API {
// The typed inbox and phone endpoints, one per row of rows::inboxAndPhone whose wire types exist.
// clang-format off
struct PhoneToken : ContractEndpoint<"phoneToken", PhoneTokenBody, NoQuery, PhoneTokenResponse> {};
struct PhoneDeviceForget : ContractEndpoint<"phoneDeviceForget", NoBody, NoQuery, PhoneDeviceForgetResponse> {};
struct PhoneCalls : ContractEndpoint<"phoneCalls", NoBody, PhoneCallsQuery, PhoneCallsResponse> {};
struct PhoneCall : ContractEndpoint<"phoneCall", NoBody, NoQuery, PhoneCallResponse> {};
// clang-format on
} // namespace API

/// The bound inbox and phone endpoints, in contract order: the registry enters exactly these. Binding a row
/// is declaring its API type above and listing it here. Still unbound: the thirteen inbox rows,
/// "inboxChanges" to "inboxStart" (the inbox wire models).
using InboxAndPhoneEndpoints =
    EndpointList<API::PhoneToken, API::PhoneDeviceForget, API::PhoneCalls, API::PhoneCall>;

static_assert(inContractOrder(InboxAndPhoneEndpoints{}, rows::inboxAndPhone),
              "bound endpoints out of contract order");

} // namespace tandro
