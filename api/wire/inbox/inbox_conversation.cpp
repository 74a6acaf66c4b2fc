#include "api/wire/inbox/inbox_conversation.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxConversationResponse)
// The state and the draft pass between their copies through JSON.
TANDRO_JSON_CODEC(tandro::inbox::State)
TANDRO_JSON_CODEC(tandro::inbox::Draft)
