/*
 * Gives the day report's query and answer their JSON codecs.
 */
#include "api/wire/reports/today_report.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::TodayReportQuery)
TANDRO_JSON_CODEC(tandro::TodayReportResponse)
