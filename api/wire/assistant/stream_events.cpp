#include "api/wire/assistant/stream_events.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantAskStreamEvent)
