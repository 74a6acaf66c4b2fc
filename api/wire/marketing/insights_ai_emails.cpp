/*
 * Applies the codec macro once to each of the nine request and answer types for the AI insight,
 * weekly digest and marketing home.
 */
#include "api/wire/marketing/insights_ai_emails.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InsightsAiResponse)
TANDRO_JSON_CODEC(tandro::ReadinessTickBody)
TANDRO_JSON_CODEC(tandro::ReadinessTickResponse)
TANDRO_JSON_CODEC(tandro::AiPanelJoinBody)
TANDRO_JSON_CODEC(tandro::AiPanelJoinResponse)
TANDRO_JSON_CODEC(tandro::InsightsEmailsResponse)
TANDRO_JSON_CODEC(tandro::InsightsEmailsSaveBody)
TANDRO_JSON_CODEC(tandro::InsightsEmailsSaveResponse)
TANDRO_JSON_CODEC(tandro::MarketingHomeResponse)
