/*
 * Applies the codec macro to the end-of-day query and its answer.
 */
#include "api/wire/reports/end_of_day.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::EndOfDayQuery)
TANDRO_JSON_CODEC(tandro::EndOfDayResponse)
