#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/assistant_rows.hpp"
#include "api/wire/bookings/door_check_in.hpp"
#include "api/wire/customers/customer_detail.hpp"
#include "api/wire/customers/customer_notes.hpp"
#include "api/wire/customers/customer_timeline.hpp"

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
struct Customer : ContractEndpoint<"customer", NoBody, NoQuery, CustomerResponse> {};
struct CustomerTimeline : ContractEndpoint<"customerTimeline", NoBody, CustomerTimelineQuery, CustomerTimelineResponse> {};
struct CustomerNotes : ContractEndpoint<"customerNotes", NoBody, NoQuery, CustomerNotesResponse> {};
struct CustomerNoteSave : ContractEndpoint<"customerNoteSave", CustomerNoteSaveBody, NoQuery, CustomerNoteSaveResponse> {};
// clang-format on
} // namespace API

/// The bound customer-detail, assistant and door check-in endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Still unbound:
/// "assistantStatus", "assistantAsk", "assistantConversations", "assistantConversation", "assistantApprove",
/// "assistantDeny", "assistantUndo", "assistantWebLink", "assistantFeed", "assistantMe", "assistantMeSave",
/// "assistantAttachmentUpload", "assistantAttachment", "assistantReport", "assistantBriefing",
/// "assistantConsent", "assistantConsentSave", "assistantAskStream", "assistantStream", "assistantStop",
/// "assistantPending".
using AssistantEndpoints =
    EndpointList<API::Customer, API::CustomerTimeline, API::CustomerNotes, API::CustomerNoteSave,
                 API::DoorEvents, API::DoorTickets, API::DoorCheckIn, API::DoorCheckInOrder, API::DoorUndo>;

static_assert(inContractOrder(AssistantEndpoints{}, rows::assistant),
              "bound endpoints out of contract order");

} // namespace tandro
