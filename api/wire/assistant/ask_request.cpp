/*
 * Compiles the JSON codecs for the plain and the streamed ask body.
 */
#include "api/wire/assistant/ask_request.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantAskBody)
TANDRO_JSON_CODEC(tandro::AssistantAskStreamBody)
