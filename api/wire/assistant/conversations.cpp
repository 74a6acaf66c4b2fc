/*
 * Compiles the JSON codecs of the conversation list and the single conversation.
 */
#include "api/wire/assistant/conversations.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantConversationsResponse)
TANDRO_JSON_CODEC(tandro::AssistantConversationResponse)
