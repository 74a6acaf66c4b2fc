/*
 * Gives the customer, door and assistant endpoints their own C++ types, so that a caller picks a
 * type and gets the method, path, sign-in kind and flags from the contract row. Each struct only
 * passes a name and three wire types to ContractEndpoint, which looks the row up while compiling.
 * The list at the end is in the form appendEntries takes: it walks the list and makes one registry
 * entry per struct, with coders for the wire types the row names. The assertion after it ties the
 * list's order to the row table.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/assistant_rows.hpp"
#include "api/wire/assistant/action_decisions.hpp"
#include "api/wire/assistant/ask_answer.hpp"
#include "api/wire/assistant/ask_request.hpp"
#include "api/wire/assistant/assistant_me.hpp"
#include "api/wire/assistant/assistant_stream.hpp"
#include "api/wire/assistant/attachments.hpp"
#include "api/wire/assistant/consent.hpp"
#include "api/wire/assistant/conversations.hpp"
#include "api/wire/assistant/pending_memory_status.hpp"
#include "api/wire/assistant/report_briefing.hpp"
#include "api/wire/assistant/stream_events.hpp"
#include "api/wire/assistant/web_link_feed.hpp"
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
// The order of these declarations has no effect; the order of AssistantEndpoints does. This
// endpoint is declared second but listed eleventh, because the door rows follow assistantApprove
// in the contract.
struct DoorTickets : ContractEndpoint<"doorTickets", NoBody, DoorTicketsQuery, DoorTicketsResponse> {};
struct DoorCheckIn : ContractEndpoint<"doorCheckIn", DoorCheckInBody, NoQuery, DoorCheckInResponse> {};
struct DoorCheckInOrder : ContractEndpoint<"doorCheckInOrder", DoorCheckInOrderBody, NoQuery, DoorCheckInOrderResponse> {};
struct DoorUndo : ContractEndpoint<"doorUndo", DoorUndoBody, NoQuery, DoorUndoResponse> {};
// NoBody and NoQuery fill the places of types the endpoint lacks. For such a row entryOf skips
// both coders and makes just the one for the response.
struct Customer : ContractEndpoint<"customer", NoBody, NoQuery, CustomerResponse> {};
struct CustomerTimeline : ContractEndpoint<"customerTimeline", NoBody, CustomerTimelineQuery, CustomerTimelineResponse> {};
struct CustomerNotes : ContractEndpoint<"customerNotes", NoBody, NoQuery, CustomerNotesResponse> {};
struct CustomerNoteSave : ContractEndpoint<"customerNoteSave", CustomerNoteSaveBody, NoQuery, CustomerNoteSaveResponse> {};
struct AssistantStatus : ContractEndpoint<"assistantStatus", NoBody, NoQuery, AssistantStatusResponse> {};
// The string picks the row and the three types are taken as written, so they have to be the ones
// that row names. Asking has a second endpoint, AssistantAskStream, with its own row, body type
// and response type.
struct AssistantAsk : ContractEndpoint<"assistantAsk", AssistantAskBody, NoQuery, AssistantAskResponse> {};
struct AssistantConversations : ContractEndpoint<"assistantConversations", NoBody, NoQuery, AssistantConversationsResponse> {};
struct AssistantConversation : ContractEndpoint<"assistantConversation", NoBody, NoQuery, AssistantConversationResponse> {};
struct AssistantApprove : ContractEndpoint<"assistantApprove", AssistantApproveBody, NoQuery, AssistantApproveResponse> {};
struct AssistantDeny : ContractEndpoint<"assistantDeny", AssistantDenyBody, NoQuery, AssistantDenyResponse> {};
struct AssistantUndo : ContractEndpoint<"assistantUndo", AssistantUndoBody, NoQuery, AssistantUndoResponse> {};
struct AssistantWebLink : ContractEndpoint<"assistantWebLink", AssistantWebLinkBody, NoQuery, AssistantWebLinkResponse> {};
struct AssistantFeed : ContractEndpoint<"assistantFeed", NoBody, AssistantFeedQuery, AssistantFeedResponse> {};
struct AssistantMe : ContractEndpoint<"assistantMe", NoBody, NoQuery, AssistantMeResponse> {};
struct AssistantMeSave : ContractEndpoint<"assistantMeSave", AssistantMeSaveBody, NoQuery, AssistantMeSaveResponse> {};
// Takes its typed input through the query although it is an upload by name: with NoBody there is
// no body coder in its registry entry.
struct AssistantAttachmentUpload : ContractEndpoint<"assistantAttachmentUpload", NoBody, AssistantAttachmentUploadQuery, AssistantAttachmentUploadResponse> {};
// The response is a plain std::string instead of a wire type. Whether a response coder is made
// depends on the row's response name being non-empty, not on this argument.
struct AssistantAttachment : ContractEndpoint<"assistantAttachment", NoBody, AssistantAttachmentQuery, std::string> {};
struct AssistantReport : ContractEndpoint<"assistantReport", AssistantReportBody, NoQuery, AssistantReportResponse> {};
struct AssistantBriefing : ContractEndpoint<"assistantBriefing", NoBody, NoQuery, AssistantBriefingResponse> {};
struct AssistantConsent : ContractEndpoint<"assistantConsent", NoBody, NoQuery, AssistantConsentResponse> {};
struct AssistantConsentSave : ContractEndpoint<"assistantConsentSave", AssistantConsentSaveBody, NoQuery, AssistantConsentSaveResponse> {};
// The response type is one event, not a whole answer, so a coder made for it decodes a single
// event and has to be applied to each event in turn.
struct AssistantAskStream : ContractEndpoint<"assistantAskStream", AssistantAskStreamBody, NoQuery, AssistantAskStreamEvent> {};
struct AssistantStream : ContractEndpoint<"assistantStream", NoBody, AssistantStreamQuery, AssistantStreamEvent> {};
struct AssistantStop : ContractEndpoint<"assistantStop", AssistantStopBody, NoQuery, AssistantStopResponse> {};
struct AssistantPending : ContractEndpoint<"assistantPending", NoBody, NoQuery, AssistantPendingResponse> {};
// clang-format on
} // namespace API

/// The bound customer-detail, assistant and door check-in endpoints, in contract order: the registry enters
/// exactly these. Binding a row is declaring its API type above and listing it here. Every row is bound.
using AssistantEndpoints = EndpointList<
    API::Customer, API::CustomerTimeline, API::CustomerNotes, API::CustomerNoteSave, API::AssistantStatus,
    API::AssistantAsk, API::AssistantConversations, API::AssistantConversation, API::AssistantApprove,
    API::DoorEvents, API::DoorTickets, API::DoorCheckIn, API::DoorCheckInOrder, API::DoorUndo,
    API::AssistantDeny, API::AssistantUndo, API::AssistantWebLink, API::AssistantFeed, API::AssistantMe,
    API::AssistantMeSave, API::AssistantAttachmentUpload, API::AssistantAttachment, API::AssistantReport,
    API::AssistantBriefing, API::AssistantConsent, API::AssistantConsentSave, API::AssistantAskStream,
    API::AssistantStream, API::AssistantStop, API::AssistantPending>;

// Walks the rows once, moving forward only. An endpoint may skip rows but cannot go back, so a
// swapped pair, a repeated endpoint or one from another group fails. The 30 endpoints listed match
// 30 rows in this way, which leaves no row of the group unbound. DoorEvents, for example, matches
// at index 9, after the nine from Customer to AssistantApprove.
static_assert(inContractOrder(AssistantEndpoints{}, rows::assistant),
              "bound endpoints out of contract order");

} // namespace tandro
