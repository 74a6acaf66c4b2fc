/*
 * Applies the JSON codec macro to the timeline's query and answer.
 */
#include "api/wire/customers/customer_timeline.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::CustomerTimelineQuery)
TANDRO_JSON_CODEC(tandro::CustomerTimelineResponse)
