/*
 * Declares empty structs that each tie a row name to a body type, a query type and a response type
 * through ContractEndpoint, covering the inbox and the phone. The structs hold no state or code of
 * their own; what tells them apart is their template arguments. An alias after the API namespace
 * gathers them into one type list, and a compile-time check at the end compares that list with
 * rows::inboxAndPhone. No endpoint here fills both the body and the query slot.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/inbox_phone_rows.hpp"
#include "api/wire/inbox/inbox_actions.hpp"
#include "api/wire/inbox/inbox_changes.hpp"
#include "api/wire/inbox/inbox_compose.hpp"
#include "api/wire/inbox/inbox_conversation.hpp"
#include "api/wire/inbox/inbox_drafts.hpp"
#include "api/wire/inbox/inbox_list.hpp"
#include "api/wire/inbox/inbox_people.hpp"
#include "api/wire/inbox/inbox_reply.hpp"
#include "api/wire/inbox/inbox_start.hpp"
#include "api/wire/org/phone_calls.hpp"
#include "api/wire/org/phone_token.hpp"

namespace tandro {

namespace API {
// The typed inbox and phone endpoints, one per row of rows::inboxAndPhone whose wire types exist.
// clang-format off
struct InboxChanges : ContractEndpoint<"inboxChanges", NoBody, InboxChangesQuery, InboxChangesResponse> {};
struct InboxList : ContractEndpoint<"inboxList", NoBody, InboxListQuery, InboxListResponse> {};
// Both input slots are empty, so which conversation is meant is not expressed by a body or query
// type, whereas inboxList declares a query.
struct InboxConversation : ContractEndpoint<"inboxConversation", NoBody, NoQuery, InboxConversationResponse> {};
struct InboxReply : ContractEndpoint<"inboxReply", InboxReplyBody, NoQuery, InboxReplyResponse> {};
struct InboxDraftAsk : ContractEndpoint<"inboxDraftAsk", InboxDraftAskBody, NoQuery, InboxDraftAskResponse> {};
struct InboxDraftSave : ContractEndpoint<"inboxDraftSave", InboxDraftSaveBody, NoQuery, InboxDraftSaveResponse> {};
struct InboxDraftApprove : ContractEndpoint<"inboxDraftApprove", InboxDraftApproveBody, NoQuery, InboxDraftApproveResponse> {};
// Discarding declares no body, unlike the ask, save and approve steps above, so there is no typed
// payload to fill in.
struct InboxDraftDiscard : ContractEndpoint<"inboxDraftDiscard", NoBody, NoQuery, InboxDraftDiscardResponse> {};
struct InboxAction : ContractEndpoint<"inboxAction", InboxActionBody, NoQuery, InboxActionResponse> {};
struct InboxTeam : ContractEndpoint<"inboxTeam", NoBody, NoQuery, InboxTeamResponse> {};
struct InboxPeople : ContractEndpoint<"inboxPeople", NoBody, InboxPeopleQuery, InboxPeopleResponse> {};
struct InboxCompose : ContractEndpoint<"inboxCompose", NoBody, InboxComposeQuery, InboxComposeResponse> {};
struct InboxStart : ContractEndpoint<"inboxStart", InboxStartBody, NoQuery, InboxStartResponse> {};
struct PhoneToken : ContractEndpoint<"phoneToken", PhoneTokenBody, NoQuery, PhoneTokenResponse> {};
struct PhoneDeviceForget : ContractEndpoint<"phoneDeviceForget", NoBody, NoQuery, PhoneDeviceForgetResponse> {};
struct PhoneCalls : ContractEndpoint<"phoneCalls", NoBody, PhoneCallsQuery, PhoneCallsResponse> {};
// This row name differs from the one above by a single letter, and the plural form is the one that
// takes a query.
struct PhoneCall : ContractEndpoint<"phoneCall", NoBody, NoQuery, PhoneCallResponse> {};
// clang-format on
} // namespace API

/// The bound inbox and phone endpoints, in contract order: the registry enters exactly these. Binding a row
/// is declaring its API type above and listing it here.
using InboxAndPhoneEndpoints =
    EndpointList<API::InboxChanges, API::InboxList, API::InboxConversation, API::InboxReply,
                 API::InboxDraftAsk, API::InboxDraftSave, API::InboxDraftApprove, API::InboxDraftDiscard,
                 API::InboxAction, API::InboxTeam, API::InboxPeople, API::InboxCompose, API::InboxStart,
                 API::PhoneToken, API::PhoneDeviceForget, API::PhoneCalls, API::PhoneCall>;

// The braces make a value of the list type so it can be passed as an argument; the comparison
// itself runs in the compiler. A struct declared above but left out of the list goes unnoticed
// here, because the check receives just the list and the rows.
static_assert(inContractOrder(InboxAndPhoneEndpoints{}, rows::inboxAndPhone),
              "bound endpoints out of contract order");

} // namespace tandro
