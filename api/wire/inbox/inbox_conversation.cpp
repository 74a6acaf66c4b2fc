#include "api/wire/inbox/inbox_conversation.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InboxConversationResponse)
