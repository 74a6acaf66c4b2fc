/*
 * Applies TANDRO_JSON_CODEC to the five request and answer types the header declares directly in
 * `tandro`.
 */
#include "api/wire/marketing/marketing_overview.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::MarketingListResponse)
TANDRO_JSON_CODEC(tandro::MarketingOverviewQuery)
TANDRO_JSON_CODEC(tandro::MarketingOverviewResponse)
TANDRO_JSON_CODEC(tandro::InsightsCardMoveBody)
TANDRO_JSON_CODEC(tandro::InsightsCardMoveResponse)
