#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// The inbox and the business phone: contract rows 225 to 241, in contract order.
// clang-format off
inline constexpr std::array inboxAndPhone = {
    row("inboxChanges", get, "inbox/changes", {}, session, org, 200, noBody, "InboxChangesQuery", "InboxChangesResponse"),
    row("inboxList", get, "inbox", {}, session, org, 200, noBody, "InboxListQuery", "InboxListResponse"),
    row("inboxConversation", get, "inbox/conversations/:threadId", {"threadId"}, session, org, 200, noBody, noQuery, "InboxConversationResponse"),
    row("inboxReply", post, "inbox/conversations/:threadId/reply", {"threadId"}, session, org | idempotent, 200, "InboxReplyBody", noQuery, "InboxReplyResponse"),
    row("inboxDraftAsk", post, "inbox/conversations/:threadId/draft", {"threadId"}, session, org | idempotent, 200, "InboxDraftAskBody", noQuery, "InboxDraftAskResponse"),
    row("inboxDraftSave", put, "inbox/conversations/:threadId/draft", {"threadId"}, session, org, 200, "InboxDraftSaveBody", noQuery, "InboxDraftSaveResponse"),
    row("inboxDraftApprove", post, "inbox/drafts/:draftId/approve", {"draftId"}, session, org | idempotent, 200, "InboxDraftApproveBody", noQuery, "InboxDraftApproveResponse"),
    row("inboxDraftDiscard", delete_, "inbox/drafts/:draftId", {"draftId"}, session, org, 200, noBody, noQuery, "InboxDraftDiscardResponse"),
    row("inboxAction", post, "inbox/conversations/:threadId/actions", {"threadId"}, session, org | idempotent, 200, "InboxActionBody", noQuery, "InboxActionResponse"),
    row("inboxTeam", get, "inbox/team", {}, session, org, 200, noBody, noQuery, "InboxTeamResponse"),
    row("inboxPeople", get, "inbox/people", {}, session, org, 200, noBody, "InboxPeopleQuery", "InboxPeopleResponse"),
    row("inboxCompose", get, "inbox/compose", {}, session, org, 200, noBody, "InboxComposeQuery", "InboxComposeResponse"),
    row("inboxStart", post, "inbox/conversations", {}, session, org | idempotent, 200, "InboxStartBody", noQuery, "InboxStartResponse"),
    row("phoneToken", post, "phone/token", {}, session, org, 200, "PhoneTokenBody", noQuery, "PhoneTokenResponse"),
    row("phoneDeviceForget", delete_, "phone/devices/:deviceId", {"deviceId"}, session, org, 200, noBody, noQuery, "PhoneDeviceForgetResponse"),
    row("phoneCalls", get, "phone/calls", {}, session, org, 200, noBody, "PhoneCallsQuery", "PhoneCallsResponse"),
    row("phoneCall", get, "phone/calls/:callId", {"callId"}, session, org, 200, noBody, noQuery, "PhoneCallResponse"),
};
// clang-format on

} // namespace tandro::rows
