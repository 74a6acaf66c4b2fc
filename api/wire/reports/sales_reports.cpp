/*
 * Applies the codec macro to the sales reports query and its answer.
 */
#include "api/wire/reports/sales_reports.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::SalesReportsQuery)
TANDRO_JSON_CODEC(tandro::SalesReportsResponse)
