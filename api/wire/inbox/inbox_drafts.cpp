/*
 * Sets up JSON coding for asking, saving, approving and discarding drafts.
 */
#include "api/wire/inbox/inbox_drafts.hpp"

#include "base/json/codec.hpp"

// The shared inbox::Draft has its codec line in inbox_conversation.cpp.
TANDRO_JSON_CODEC(tandro::InboxDraftAskBody)
TANDRO_JSON_CODEC(tandro::InboxDraftAskResponse)
TANDRO_JSON_CODEC(tandro::InboxDraftSaveBody)
TANDRO_JSON_CODEC(tandro::InboxDraftSaveResponse)
TANDRO_JSON_CODEC(tandro::InboxDraftApproveBody)
TANDRO_JSON_CODEC(tandro::InboxDraftApproveResponse)
TANDRO_JSON_CODEC(tandro::InboxDraftDiscardResponse)
