#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/assistant_rows.hpp"
#include "api/wire/bookings/door_check_in.hpp"

namespace tandro {

namespace API {
// The typed customer-detail, assistant and door check-in endpoints, one per row of rows::assistant whose wire
// types exist.
// clang-format off
struct DoorEvents : ContractEndpoint<"doorEvents", NoBody, NoQuery, DoorEventsResponse> {};
struct DoorTickets : ContractEndpoint<"doorTickets", NoBody, DoorTicketsQuery, DoorTicketsResponse> {};
struct DoorCheckIn : ContractEndpoint<"doorCheckIn", DoorCheckInBody, NoQuery, DoorCheckInResponse> {};
struct DoorCheckInOrder : ContractEndpoint<"doorCheckInOrder", DoorCheckInOrderBody, NoQuery, DoorCheckInOrderResponse> {};
struct DoorUndo : ContractEndpoint<"doorUndo", DoorUndoBody, NoQuery, DoorUndoResponse> {};
// clang-format on
} // namespace API

/// The bound customer-detail, assistant and door check-in endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Still unbound: the
/// customer-detail and assistant rows.
using AssistantEndpoints =
    EndpointList<API::DoorEvents, API::DoorTickets, API::DoorCheckIn, API::DoorCheckInOrder, API::DoorUndo>;

static_assert(inContractOrder(AssistantEndpoints{}, rows::assistant),
              "bound endpoints out of contract order");

} // namespace tandro
