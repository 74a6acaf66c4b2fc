/*
 * Applies the JSON codec macro to the top-level insights and competitor types; the nested shapes
 * and those in `marketing` are not named here, only used as members or bases.
 */
#include "api/wire/marketing/insights.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::InsightsWebsiteQuery)
TANDRO_JSON_CODEC(tandro::InsightsWebsiteResponse)
TANDRO_JSON_CODEC(tandro::InsightsGoogleQuery)
TANDRO_JSON_CODEC(tandro::InsightsGoogleResponse)
TANDRO_JSON_CODEC(tandro::InsightsLocalQuery)
TANDRO_JSON_CODEC(tandro::InsightsLocalResponse)
TANDRO_JSON_CODEC(tandro::CompetitorAddBody)
TANDRO_JSON_CODEC(tandro::CompetitorAddResponse)
TANDRO_JSON_CODEC(tandro::CompetitorRemoveResponse)
TANDRO_JSON_CODEC(tandro::InsightsSalesQuery)
TANDRO_JSON_CODEC(tandro::InsightsSalesResponse)
