/*
 * Applies the JSON codec macro to the calendar's query, bodies and answers.
 */
#include "api/wire/account/me_events.hpp"

#include "base/json/codec.hpp"

// The list answer's Closed span is described in me_day.hpp.
TANDRO_JSON_CODEC(tandro::MeEventListQuery)
TANDRO_JSON_CODEC(tandro::MeEventListResponse)
TANDRO_JSON_CODEC(tandro::MeEventAddBody)
TANDRO_JSON_CODEC(tandro::MeEventAddResponse)
TANDRO_JSON_CODEC(tandro::MeEventOpenBody)
TANDRO_JSON_CODEC(tandro::MeEventOpenResponse)
