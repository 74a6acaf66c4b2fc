#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// Customer detail, the assistant and door check-in: contract rows 122 to 151, in contract order.
// clang-format off
inline constexpr std::array assistant = {
    row("customer", get, "customers/:customerId", {"customerId"}, session, org, 200, noBody, noQuery, "CustomerResponse"),
    row("customerTimeline", get, "customers/:customerId/timeline", {"customerId"}, session, org, 200, noBody, "CustomerTimelineQuery", "CustomerTimelineResponse"),
    row("customerNotes", get, "customers/:customerId/notes", {"customerId"}, session, org, 200, noBody, noQuery, "CustomerNotesResponse"),
    row("customerNoteSave", put, "customers/:customerId/notes", {"customerId"}, session, org | idempotent, 200, "CustomerNoteSaveBody", noQuery, "CustomerNoteSaveResponse"),
    row("assistantStatus", get, "assistant/status", {}, session, org, 200, noBody, noQuery, "AssistantStatusResponse"),
    row("assistantAsk", post, "assistant/ask", {}, session, org | idempotent, 200, "AssistantAskBody", noQuery, "AssistantAskResponse"),
    row("assistantConversations", get, "assistant/conversations", {}, session, org, 200, noBody, noQuery, "AssistantConversationsResponse"),
    row("assistantConversation", get, "assistant/conversations/:conversationId", {"conversationId"}, session, org, 200, noBody, noQuery, "AssistantConversationResponse"),
    row("assistantApprove", post, "assistant/actions/:actionId/approve", {"actionId"}, session, org | idempotent, 200, "AssistantApproveBody", noQuery, "AssistantApproveResponse"),
    row("doorEvents", get, "door/events", {}, session, org, 200, noBody, noQuery, "DoorEventsResponse"),
    row("doorTickets", get, "door/events/:eventId/tickets", {"eventId"}, session, org, 200, noBody, "DoorTicketsQuery", "DoorTicketsResponse"),
    row("doorCheckIn", post, "door/events/:eventId/check-in", {"eventId"}, session, org | idempotent, 200, "DoorCheckInBody", noQuery, "DoorCheckInResponse"),
    row("doorCheckInOrder", post, "door/events/:eventId/check-in-order", {"eventId"}, session, org | idempotent, 200, "DoorCheckInOrderBody", noQuery, "DoorCheckInOrderResponse"),
    row("doorUndo", post, "door/events/:eventId/tickets/:ticketId/undo", {"eventId", "ticketId"}, session, org | idempotent, 200, "DoorUndoBody", noQuery, "DoorUndoResponse"),
    row("assistantDeny", post, "assistant/actions/:actionId/deny", {"actionId"}, session, org | idempotent, 200, "AssistantDenyBody", noQuery, "AssistantDenyResponse"),
    row("assistantUndo", post, "assistant/actions/:actionId/undo", {"actionId"}, session, org | idempotent, 200, "AssistantUndoBody", noQuery, "AssistantUndoResponse"),
    row("assistantWebLink", post, "assistant/actions/:actionId/web-link", {"actionId"}, session, org | idempotent, 200, "AssistantWebLinkBody", noQuery, "AssistantWebLinkResponse"),
    row("assistantFeed", get, "assistant/feed", {}, session, org, 200, noBody, "AssistantFeedQuery", "AssistantFeedResponse"),
    row("assistantMe", get, "assistant/me", {}, session, org, 200, noBody, noQuery, "AssistantMeResponse"),
    row("assistantMeSave", put, "assistant/me", {}, session, org, 200, "AssistantMeSaveBody", noQuery, "AssistantMeSaveResponse"),
    row("assistantAttachmentUpload", post, "assistant/attachments", {}, session, org | idempotent | upload, 200, noBody, "AssistantAttachmentUploadQuery", "AssistantAttachmentUploadResponse"),
    row("assistantAttachment", get, "assistant/attachments/:attachmentId", {"attachmentId"}, session, org | download, 200, noBody, "AssistantAttachmentQuery", rawBytes),
    row("assistantReport", post, "assistant/messages/:messageId/report", {"messageId"}, session, org | idempotent, 200, "AssistantReportBody", noQuery, "AssistantReportResponse"),
    row("assistantBriefing", get, "assistant/briefing", {}, session, org, 200, noBody, noQuery, "AssistantBriefingResponse"),
    row("assistantConsent", get, "assistant/consent", {}, session, org, 200, noBody, noQuery, "AssistantConsentResponse"),
    row("assistantConsentSave", put, "assistant/consent", {}, session, org, 200, "AssistantConsentSaveBody", noQuery, "AssistantConsentSaveResponse"),
    row("assistantAskStream", post, "assistant/ask/stream", {}, session, org | idempotent | stream, 200, "AssistantAskStreamBody", noQuery, "AssistantAskStreamEvent"),
    row("assistantStream", get, "assistant/stream", {}, session, org | stream, 200, noBody, "AssistantStreamQuery", "AssistantStreamEvent"),
    row("assistantStop", post, "assistant/stop", {}, session, org | idempotent, 200, "AssistantStopBody", noQuery, "AssistantStopResponse"),
    row("assistantPending", get, "assistant/pending", {}, session, org, 200, noBody, noQuery, "AssistantPendingResponse"),
};
// clang-format on

} // namespace tandro::rows
