#include "api/wire/assistant/stream_events.hpp"

#include "base/json/codec.hpp"

// Both unions here, so that the shared cases compile once.
TANDRO_JSON_CODEC(tandro::AssistantAskStreamEvent)
TANDRO_JSON_CODEC(tandro::AssistantStreamEvent)
