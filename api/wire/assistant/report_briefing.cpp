/*
 * Compiles the JSON codecs of the message report, its receipt and the briefing.
 */
#include "api/wire/assistant/report_briefing.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::AssistantReportBody)
TANDRO_JSON_CODEC(tandro::AssistantReportResponse)
TANDRO_JSON_CODEC(tandro::AssistantBriefingResponse)
