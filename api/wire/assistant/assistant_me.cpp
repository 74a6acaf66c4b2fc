/*
 * Compiles the JSON codecs for reading and saving the assistant profile.
 */
#include "api/wire/assistant/assistant_me.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantMeResponse)
TANDRO_JSON_CODEC(tandro::AssistantMeSaveBody)
TANDRO_JSON_CODEC(tandro::AssistantMeSaveResponse)
