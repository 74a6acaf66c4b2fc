/*
 * Compiles the JSON codecs of the consent read, the save and its answer.
 */
#include "api/wire/assistant/consent.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantConsentResponse)
TANDRO_JSON_CODEC(tandro::AssistantConsentSaveBody)
TANDRO_JSON_CODEC(tandro::AssistantConsentSaveResponse)
