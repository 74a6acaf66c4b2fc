/*
 * Applies the codec macro to the sales overview's query and answer.
 */
#include "api/wire/reports/sales_overview.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::SalesOverviewQuery)
TANDRO_JSON_CODEC(tandro::SalesOverviewResponse)
