/*
 * Applies the codec macro to the today answer and, separately, to its nested `Me`.
 */
#include "api/wire/reports/today_overview_response.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::TodayOverviewResponse)
TANDRO_JSON_CODEC(tandro::TodayOverviewResponse::Me)
