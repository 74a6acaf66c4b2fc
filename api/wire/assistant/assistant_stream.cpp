/*
 * Compiles the JSON codecs of the re-attach query and the stop call.
 */
#include "api/wire/assistant/assistant_stream.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantStreamQuery)
TANDRO_JSON_CODEC(tandro::AssistantStopBody)
TANDRO_JSON_CODEC(tandro::AssistantStopResponse)
