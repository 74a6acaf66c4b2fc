/*
 * Compiles the JSON codecs of four answers: pending actions, memory, forgetting an item, and
 * status.
 */
#include "api/wire/assistant/pending_memory_status.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantPendingResponse)
TANDRO_JSON_CODEC(tandro::AssistantMemoryResponse)
TANDRO_JSON_CODEC(tandro::AssistantMemoryForgetResponse)
TANDRO_JSON_CODEC(tandro::AssistantStatusResponse)
